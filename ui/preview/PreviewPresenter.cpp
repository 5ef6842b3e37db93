/*
 * Feeds the details pane with the current result item, steers how its preview is made and marks
 * the hits of a content search in it. Update passes columns, address support and item to the pane,
 * in that order; the pane calls back through two handlers, DecidePreview before a preview is
 * loaded and PreviewLoaded after it. PreviewLoaded leads to HighlightSearchTerms, which falls back
 * to ShowSnippet when no term is found. Handlers and queued work outlast the calls that set them
 * up, so they test the pane's lifetime, a weak pointer or the cancellation token before they act.
 */
#include "ui/preview/PreviewPresenter.h"

#include <QtWidgets/QApplication>

#include "columns/MetaDataHelper.h"
#include "columns/PatternTargets.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/MainThreadQueue.h"
#include "core/threading/AsyncProcedure.h"
#include "filters/FileContentSearch.h"
#include "filters/MultiExpression.h"
#include "model/SupportsURLPreview.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "ui/kit/Resources.h"
#include "ui/preview/PreviewRegistry.h"
#include "ui/preview/WebPreview.h"

namespace qel {
namespace {

constexpr std::int64_t kPdfRecallOnDataAccess = 0x400000;

TShellColumnId ViewType(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }
TShellColumnId Named(std::string_view name) { return TShellColumnId::FromString(name); }

// Compares as Unicode text through QString, so case is ignored beyond ASCII too. An empty part is
// contained in every text, which a caller has to rule out where it matters.
bool ContainsCaseless(const std::string& text, const std::string& part) {
  return QString::fromStdString(text).contains(QString::fromStdString(part), Qt::CaseInsensitive);
}

// One kind of file: a mask list that is searched as plain text, not matched as wildcards, and a
// function that builds its columns. SecondForm also allows the search with the last character
// replaced by a question mark.
struct TKind {
  const char* Masks;
  bool SecondForm;
  std::vector<TShellColumnId> (*Columns)();
};

// The order counts, since MetaDataColumnsForExtension takes the first list that contains the text:
// mp3 stops at the audio list, mp4 is not in it and goes on to video. The lambdas capture nothing,
// so they convert to the plain function pointer in TKind, and the columns are built when asked
// for, not during static initialization.
const TKind kKinds[] = {
    {"*.aac;*.ac3;*.aif;*.aiff;*.au;*.aup;*.a52;*.dts;*.flac;*.itdb;*.itl;*.mka;*.mp1;*.mp2;*.mp3;*.mpa;*.m3u;*.m4a;"
     "*.m4b;*.m4r;*.mid;*.midi;*.nra;*.ogg;*.rm;*.sfap*;*.spx;*.wav;*.wma;*.wpk;*.wpl;*.wmdb;",
     false,
     [] {
       return std::vector{TShellColumns::Media_Duration(), TShellColumns::Audio_EncodingBitrate(), Named("System.Title"),
                          TShellColumns::Music_Artist(),   TShellColumns::Music_AlbumTitle(),      TShellColumns::Music_Genre(),
                          TShellColumns::Music_Media_Year()};
     }},
    {"*.3gp;*.ape;*.avi;*.asf;*.wmv;*.divx;*.dv;*.fla;*.flv;*.idx;*.ifo;*.m1v;*.m2ts;*.m2v;*.m4v;*.mkv;*.mov;*.mp4;"
     "*.mpeg;*.mpg;*.mpeg1;*.mpeg2;*.mpeg4;*.mpv;*.mts;*.ogm;*.ra;*.snd;*.srt;*.sub;*.swc;*.swf;*.ts;*.vob;*.webm;",
     false,
     [] {
       return std::vector{TShellColumns::Media_Duration(), Named("System.Video.FrameWidth"),
                          Named("System.Video.FrameHeight"), Named("System.Video.Framerate"),
                          Named("System.Video.TotalBitrate")};
     }},
    {"*.ai;*.ani;*.arw;*.avif;*.b3d;*.bmp;*.dib;*.cam;*.cdr;*.clp;*.crw;*.cr2;*.cr3;*.cur;*.dcm;*.dcx;*.dds;*.djvu;*.dng;"
     "*.dwg;*.iw44;*.ecw;*.emd;*.emf;*.eps;*.fh6;*.fh7;*.fh8;*.fh9;*.fh10;*.fh11;*.fpx;*.fsh;*.g3;*.gif;*.heic;*.heif;"
     "*.icl;*.ico;*.iff;*.indd;*.jp2;*.jpc;*.j2k;*.jpg;*.jpeg;*.jpe;*.jpm;*.jxl;*.kdc;*.k25;*.lwf;*.mef;*.mng;*.mos;"
     "*.mrw;*.nef;*.nlm;*.nol;*.ngg;*.orf;*.pbm;*.pcd;*.pcx;*.pef;*.pdn;*.pgm;*.png;*.pnx;*.ppm;*.ps;*.psd;*.psp;"
     "*.pspimage;*.qtif;*.raf;*.ras;*.raw;*.sff;*.skm;*.sgi;*.srf;*.sr2;*.svg;*.tga;*.tif;*.tiff;*.ufo;*.webp;*.wbmp;"
     "*.wmf;*.xbm;*.xpm;",
     false,
     [] {
       return std::vector{TShellColumns::Image_Dimensions(), TShellColumns::Photo_DateTaken(),
                          TShellColumns::Image_BitDepth(), TShellColumns::Keywords(), Named("System.Rating")};
     }},
    {"*.123;*.book;*.dic;*.doc;*.doc?;*.dot;*.dot?;*.fm;*.frx;*.lex;*.lwp;*.mde;*.mdt;*.mpp;*.mwp;*.nk2;*.odp;*.odt;"
     "*.odm;*.one*;*.pdf;*.pip;*.pot;*.potx;*.pps;*.ppt;*.ppt?;*.pwi;*.pub;*.rtf;*.sam;*.thmx;*.vdx;*.vsd;*.vsdx;*.vss;"
     "*.vst;*.vsx;*.wk?;*.xla;*.xlam;*.xlk;*.xls;*.xls?;*.xlt;*.xlt?;",
     true,
     [] {
       return std::vector{Named("System.Title"),         ViewType(TViewType::vt_OfficeAuthor),
                          TShellColumns::LastSavedBy(),  TShellColumns::Keywords(),
                          TShellColumns::Comment(),      Named("System.Document.PageCount"),
                          Named("System.Document.SlideCount")};
     }},
};

// The six columns shown whatever the kind of item; SelectMetaDataColumns puts them in front of the
// special ones.
TShellColumnIdArray BaseColumns() {
  return {ViewType(TViewType::vt_DisplayPathWithoutName), ViewType(TViewType::vt_Size),
          ViewType(TViewType::vt_Allocated),              ViewType(TViewType::vt_FileType),
          ViewType(TViewType::vt_LastChange),             ViewType(TViewType::vt_LastAccess)};
}

bool StartsWithCaseSensitive(const std::string& text, const std::string& prefix) { return text.starts_with(prefix); }

bool IsLocalPdf(const std::string& path) {
  // The length is tested first, as size() - 4 would wrap around for a shorter path and substr
  // would throw. The ending is compared in upper case, so a.pdf and a.PDF both pass.
  if (path.size() < 4 || QString::fromStdString(path.substr(path.size() - 4)).toUpper() != QStringLiteral(".PDF"))
    return false;
  // A cloud placeholder would be downloaded by reading it; an unreadable one
  // counts as such.
  const auto item = TQelItemIdList::Parse(path);
  // A null item casts to a null formatter, so the test of the formatter also guards the call on
  // item.
  const auto formatter = std::dynamic_pointer_cast<IMetaDataFormatter>(item);
  if (!formatter || item->IsInvalid()) return false;
  const std::int64_t attributes = formatter->GetPlainValue(TShellColumns::Attributes());
  // Attributes of 0x20 give true, while 0x400020 and any negative value give false.
  return attributes >= 0 && (attributes & kPdfRecallOnDataAccess) == 0;
}

}  // namespace

std::vector<TContentSearch> GetFileContentFilterValue(const TExpressionPtr& expression) {
  std::vector<TContentSearch> terms;
  if (!expression) return terms;
  const TShellColumnId content = TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileContent);
  const TShellColumnId caseless = TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileContentCaseInsensitive);
  // A return leaves only the lambda for this node, not the walk. A node counts when it is active,
  // names a column and holds a string at once; other tests drop out at the casts or at the column.
  // Nothing is merged, so a phrase searched twice is listed twice, and the first entry is the one
  // HighlightSearchTerms uses for a snippet.
  TExpressionHelper::ForEachExpression(expression, [&](const TExpressionPtr& node) {
    if (!node || !node->GetActive()) return;
    const auto metaData = std::dynamic_pointer_cast<IMetaDataExpression>(node);
    const auto text = std::dynamic_pointer_cast<IStringExpression>(node);
    if (!metaData || !text) return;
    const TShellColumnId column = metaData->MetaData();
    if (column != content && column != caseless) return;
    terms.push_back({text->Value(), text->WholeWordOnly(), text->CaseSensitive(),
                     text->Operator() == TStringOperator::MatchesRegEx});
  });
  return terms;
}

TShellColumnIdArray MetaDataColumnsForExtension(const std::string& extension) {
  // The second form stands for the "?" entries: "docx" is "doc?", none "?".
  const std::string second = extension.empty() ? "?" : extension.substr(0, extension.size() - 1) + "?";
  // docx is in no list as it stands, but its second form doc? is in the document list; xlsm gets
  // there as xls?. Neither zz nor z? is found, which leads to the general pair of columns below.
  for (const TKind& kind : kKinds) {
    const std::string masks = kind.Masks;
    // Without the test for empty() a file with no extension would match the audio list at once, as
    // each text contains the empty string. Instead its second form, a lone question mark, finds
    // the document list, the one kind with SecondForm set.
    if ((!extension.empty() && ContainsCaseless(masks, extension)) || (kind.SecondForm && ContainsCaseless(masks, second)))
      return kind.Columns();
  }
  return {TShellColumns::Keywords(), ViewType(TViewType::vt_Description)};
}

// The pane is not owned; it is held as a pointer beside a weak token of its lifetime. The two load
// handlers capture this, so they must not outlive the presenter, and the destructor takes them out
// again. The display name handler captures nothing and can stay.
template <class T>
TQelPreviewPresenter<T>::TQelPreviewPresenter(TDetailsPane& previewPanel,
                                              std::shared_ptr<IPresenterManager<T>> presenterManager,
                                              const TGUID& presenterID, TGetExpressionMethod onGetActiveExpression)
    : TDiskSpaceManagementPresenter<T>(std::move(presenterManager), presenterID),
      fPreviewPanel(&previewPanel),
      fPaneLifetime(previewPanel.Lifetime()),
      fOnGetActiveExpression(std::move(onGetActiveExpression)) {
  this->SetUpdateOnElements(TReactOnElementsConfiguration::CurrentElementOnly);
  previewPanel.SetHeaderMetaData(ViewType(TViewType::vt_DisplayPath));
  previewPanel.SetMetaData({});
  previewPanel.SetOnMetaDataDisplayName([](const TShellColumnId& column, std::string& name) {
    if (name.empty()) name = TMetaDataHelper::GetDisplayName(column);
  });
  // The pane's widgets outlive no presenter: the handlers check the pane.
  const std::weak_ptr<const int> pane = previewPanel.Lifetime();
  previewPanel.OnLoadPreview = [this, pane](TQelFilePreview& sender, TQelFilePreviewLoadPreviewEventArgs& args) {
    if (!pane.expired()) DecidePreview(sender, args);
  };
  previewPanel.Preview().OnLoadedPreview = [this, pane](TQelFilePreview&, const TQelFilePreviewLoadedEventArgs& args) {
    if (!pane.expired()) PreviewLoaded(args);
  };
}

// Cancels first, so that a snippet search still running no longer adds its result to the pane. The
// handlers are cleared only while the pane lives; one left in place would call a destroyed
// presenter.
template <class T>
TQelPreviewPresenter<T>::~TQelPreviewPresenter() {
  fCancellationToken.Cancel();
  if (Pane()) {
    Pane()->OnLoadPreview = nullptr;
    Pane()->Preview().OnLoadedPreview = nullptr;
  }
}

// Goes by way of null so that the second Update meets a changed object, because Update highlights
// only when the object differs from the current one. The current object has to be fetched before
// the first call, which hands in null in its place.
template <class T>
void TQelPreviewPresenter<T>::SetHighlightingMode(THighlight mode) {
  if (mode == fHighLightingMode) return;
  fHighLightingMode = mode;
  const std::shared_ptr<T> current = this->GetCurrentHierarchicalObject();
  Update(nullptr, TUpdateLevel::ualFull);
  Update(current, TUpdateLevel::ualFull);
}

// A changed configuration is handled apart: it takes over the highlighting mode, lets the next
// load event highlight and ignores pObject. SetHighlightingMode calls back into Update with
// ualFull, so the nesting ends after one level.
template <class T>
void TQelPreviewPresenter<T>::Update(const std::shared_ptr<T>& pObject, TUpdateLevel pUpdateLevel) {
  if (pUpdateLevel == TUpdateLevel::ualConfigChanged) {
    try {
      SetHighlightingMode(TQELDiskSpaceGlobalOptions::Instance().GetHighLightingMode());
    } catch (const std::exception&) {
      // No options object: the mode stays.
    }
    fHighlightOnLoad = true;
    return;
  }
  // Has to be compared before the base class call, which may make pObject the current object.
  const bool same = pObject == this->GetCurrentHierarchicalObject();
  TDiskSpaceManagementPresenter<T>::Update(pObject, pUpdateLevel);
  if (!Pane()) return;
  // A nearly closed pane that has no path yet is widened for its first item: a width of 0 or 19
  // becomes 240, a width of 20 stays.
  if (pObject && Pane()->CurrentPath().empty() && Pane()->width() < 20)
    Pane()->resize(240, Pane()->height());
  // From here on the object held by the base class is shown, not the argument.
  const std::shared_ptr<T> current = this->GetCurrentHierarchicalObject();
  SelectMetaDataColumns(current);
  bool urlPreview = false;
  if (const auto object = std::dynamic_pointer_cast<IHierarchicalObject>(current))
    urlPreview = std::dynamic_pointer_cast<ISupportsURLPreview>(object->GetRoot()) != nullptr;
  // Columns and address support are set before the object, since DecidePreview asks the pane for
  // SupportsURLPreview when a preview is about to load.
  Pane()->SetSupportsURLPreview(urlPreview);
  Pane()->SetCurrentObject(current);
  // An unchanged object is not highlighted here; when its preview is loaded again, PreviewLoaded
  // sees to it.
  if (!same && current) HighlightSearchTerms();
}

// Presenter and pane may both be gone by the time the queued work runs; the weak pointer covers
// the one and Pane() the other. shared_from_this needs a presenter owned by a shared_ptr. The
// level goes to the base class only, as the queued part updates fully in each case.
template <class T>
void TQelPreviewPresenter<T>::UpdateStatus(TUpdateLevel pUpdateLevel) {
  TDiskSpaceManagementPresenter<T>::UpdateStatus(pUpdateLevel);
  const std::weak_ptr<TQelPreviewPresenter> self =
      std::static_pointer_cast<TQelPreviewPresenter>(this->shared_from_this());
  this->ExecuteInMainThread([self] {
    const auto presenter = self.lock();
    if (!presenter || !presenter->Pane()) return;
    presenter->Update(presenter->GetCurrentHierarchicalObject(), TUpdateLevel::ualFull);
    presenter->Pane()->Reload(TRefreshLevel::rfSmart);
  });
}

// Compares pointers, so another object with the same path does not count, and the kind of
// operation plays no part.
template <class T>
bool TQelPreviewPresenter<T>::ShouldUpdate(const std::shared_ptr<T>& pObject, TElementOperation) const {
  return pObject && pObject == this->GetCurrentHierarchicalObject();
}

// An mkv file gets 11 columns, six base ones and five for video. A formatter with an empty
// extension goes through the lookup and gets the document columns, while an item without a
// formatter, null included, gets keywords and description.
template <class T>
void TQelPreviewPresenter<T>::SelectMetaDataColumns(const std::shared_ptr<T>& item) {
  TShellColumnIdArray columns = BaseColumns();
  const auto formatter = std::dynamic_pointer_cast<IMetaDataFormatter>(item);
  const std::string extension =
      formatter && std::dynamic_pointer_cast<IHierarchicalObject>(item) ? formatter->GetFormattedString(ViewType(TViewType::vt_Extension)) : std::string();
  const TShellColumnIdArray more = formatter ? MetaDataColumnsForExtension(extension)
                                             : TShellColumnIdArray{TShellColumns::Keywords(), ViewType(TViewType::vt_Description)};
  columns.insert(columns.end(), more.begin(), more.end());
  Pane()->SetMetaData(std::move(columns));
}

// The cases are tried in order and the first that fits decides; when none fits, the arguments stay
// as they came. A cloud item needs both a matching address and the protocol prefix of the current
// object, so an https path alone does not suffice.
template <class T>
void TQelPreviewPresenter<T>::DecidePreview(TQelFilePreview& sender, TQelFilePreviewLoadPreviewEventArgs& args) {
  const std::string& path = args.Path();
  const auto formatter = std::dynamic_pointer_cast<IMetaDataFormatter>(this->GetCurrentHierarchicalObject());
  const std::string prefix = formatter ? formatter->GetFormattedString(ViewType(TViewType::vt_ProtocolPrefix)) : std::string();
  const bool sharePoint =
      StartsWithCaseSensitive(path, "https://") && (prefix == "sharepoint_search:" || prefix == "sharepoint:");
  const bool googleDrive = StartsWithCaseSensitive(path, GoogleDriveAddress()) &&
                           QString::fromStdString(prefix).compare(QStringLiteral("gdrive:"), Qt::CaseInsensitive) == 0;
  if (sharePoint || googleDrive) {
    const auto object = std::dynamic_pointer_cast<IHierarchicalObject>(this->GetCurrentHierarchicalObject());
    const bool folder = object && object->GetObjectType() != THierarchicalObjectType::htFile;
    // Without address support a cloud item gets no handler and no thumbnail, but a caption. A
    // folder on a root with support loses only its handler, and its thumbnail setting is left
    // alone.
    if (folder || !Pane()->SupportsURLPreview()) {
      args.SetPreviewHandlerGuid(TGUID());
      if (!Pane()->SupportsURLPreview()) {
        args.SetLoadThumbnail(false);
        sender.SetCaption(QString::fromStdString(sender.PreviewNotPossibleMessage()));
      }
    } else {
      args.SetCustomPreviewHandler(New<TEdgePreviewHandler>());
    }
  } else if (IsLocalPdf(path)) {
    args.SetCustomPreviewHandler(New<TEdgePreviewHandler>());
  } else if (args.PreviewHandlerGuid() == preview_classes::PictureOld && PreviewHandlerOnSystem(preview_classes::SvgNew)) {
    // The newer class steps in only when it is registered; otherwise the handler already chosen
    // stays.
    args.SetPreviewHandlerGuid(preview_classes::SvgNew);
  } else if (args.PreviewHandlerGuid() == preview_classes::Mkv) {
    args.SetPreviewHandlerGuid(TGUID());
    args.SetLoadThumbnail(true);
  }
}

// The flag left by a configuration change lets one load event highlight even if it reports no
// success, so that a snippet can still show. That event uses the flag up.
template <class T>
void TQelPreviewPresenter<T>::PreviewLoaded(const TQelFilePreviewLoadedEventArgs& args) {
  // Previews load in the background: the terms are highlighted when the
  // text has arrived, not only after a change of the options.
  if (args.Success || fHighlightOnLoad) HighlightSearchTerms();
  fHighlightOnLoad = false;
}

// Old highlights are removed before the terms are looked at, so a search without content terms
// leaves the preview unmarked. Each term is then marked with its own case, word and regex options
// but in the same colors.
template <class T>
void TQelPreviewPresenter<T>::HighlightSearchTerms() {
  // A hidden pane shows nothing: no snippet is searched for it either.
  if (!Pane() || !Pane()->isVisible() || fHighLightingMode == THighlight::hlNone) return;
  TQelFilePreview& preview = Pane()->Preview();
  preview.UnselectAll();
  const std::vector<TContentSearch> terms =
      GetFileContentFilterValue(fOnGetActiveExpression ? fOnGetActiveExpression() : nullptr);
  if (terms.empty()) return;
  TSelectionOptions options;
  options.BackColor = TQelResources::IsDarkStyle() ? QColor(128, 128, 0) : QColor(255, 255, 0);
  options.FontColor = QApplication::palette().color(QPalette::WindowText);
  // Comes before ShowSnippet takes its copy of the token, so that it concerns the earlier search
  // and not the one about to start.
  fCancellationToken.Reset();
  // Here -1 means no hit so far. With hits at 500 and then at 20 the value goes from 500 to 20, so
  // the preview scrolls to the earliest hit, not to that of the first term.
  int first = -1;
  for (const TContentSearch& term : terms) {
    TSelectionOptions termOptions = options;
    termOptions.IgnoreCase = !term.CaseSensitive;
    termOptions.WholeWord = term.WholeWord;
    termOptions.RegEx = term.RegEx;
    const int position = preview.SelectString(term.SearchPhrase, termOptions);
    if (position >= 0 && (first < 0 || position < first)) first = position;
  }
  if (first >= 0) {
    preview.ScrollTo(first);
    return;
  }
  // No term was found in the preview, so a snippet is looked for with the first term alone, under
  // that term's options.
  TSelectionOptions snippetOptions = options;
  snippetOptions.IgnoreCase = !terms.front().CaseSensitive;
  snippetOptions.WholeWord = terms.front().WholeWord;
  snippetOptions.RegEx = terms.front().RegEx;
  ShowSnippet(terms.front(), snippetOptions);
}

// Prefers the summary the item already carries and reads the file only when the phrase is not in
// it. The test of the summary is literal and caseless, whatever the term's options are.
template <class T>
void TQelPreviewPresenter<T>::ShowSnippet(const TContentSearch& term, const TSelectionOptions& options) {
  const auto object = std::dynamic_pointer_cast<IHierarchicalObject>(this->GetCurrentHierarchicalObject());
  const auto formatter = std::dynamic_pointer_cast<IMetaDataFormatter>(object);
  if (!object || !formatter) return;
  const std::string summary = formatter->GetFormattedString(TShellColumns::SearchSummary());
  if (ContainsCaseless(summary, term.SearchPhrase)) {
    Pane()->AddSnippet(summary, term.SearchPhrase, options);
    return;
  }
  std::string path = Pane()->CurrentPath();
  if (path.empty()) path = formatter->GetFormattedString(ViewType(TViewType::vt_DisplayPath));
  // The file is read on the pool; the next highlighting cancels a search
  // still running.
  const std::shared_ptr<ICancellationIndicator> token = fCancellationToken;
  // Carries the result from the search step, which writes it, to the completion step, which reads
  // it.
  auto snippet = std::make_shared<std::string>();
  TDetailsPane* const pane = Pane();
  const std::weak_ptr<const int> paneLifetime = pane->Lifetime();
  // Neither step captures the presenter, so it may go while they are pending. The raw pane pointer
  // is used only after the lifetime token was found alive; a cancelled search or an empty result
  // adds nothing.
  TAsyncProcedure::CreateAndQueue(
      [path, term, snippet, token] {
        *snippet = TFileContentSearch::GetMatchingTextSnippet(path, term.SearchPhrase, !term.CaseSensitive,
                                                              term.WholeWord, term.RegEx, token);
      },
      token,
      [pane, paneLifetime, snippet, token, phrase = term.SearchPhrase, options] {
        if (!paneLifetime.expired() && !token->IsCancellationRequested() && !snippet->empty()) pane->AddSnippet(*snippet, phrase, options);
      });
}

// The member functions are defined in this source, and the header declares this instantiation
// extern. A presenter for another T needs its own line here to link.
template class TQelPreviewPresenter<IHierarchicalObject>;

}  // namespace qel
