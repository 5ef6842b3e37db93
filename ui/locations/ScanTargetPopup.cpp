/*
 * Builds a dialog in which the user picks what to scan, either by choosing an entry on a card or
 * by typing a path, and answers with one TURL. Both directions meet in the active card: ScanTarget
 * reads the target from it, while SetScanTarget picks a card for a given target and fills it.
 * Input on a card goes through UserInputChanged, which rewrites the path edit and the button
 * state; typed text goes the other way through UrlEditEdited. The shared fUpdating flag keeps
 * these two directions from triggering each other. Typed folders are looked up late and in the
 * background, with fPendingDirectory standing in for the tree selection meanwhile. Targets,
 * protocol limits and suggested paths belong before the first show, which decides the offered
 * cards.
 */
#include "ui/locations/ScanTargetPopup.h"

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/MainThreadQueue.h"
#include "core/Object.h"
#include "core/paths/ShellPaths.h"
#include "core/threading/CancellationToken.h"
#include "core/threading/DelayedProcedure.h"
#include "enumerators/EnumeratorFactory.h"
#include "core/Translate.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/DriveList.h"
#include "shell/controls/FileList.h"
#include "shell/controls/FileListItem.h"
#include "shell/controls/ShellBreadCrumbBar.h"
#include "shell/controls/ShellTree.h"
#include "ui/kit/CardPanel.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/NavigationArea.h"
#include "ui/kit/NavigationPanel.h"
#include "ui/kit/Resources.h"
#include "ui/locations/ScanTargetPopupRemote.h"

namespace qel {

namespace {

// Each new request restarts the wait, so fast typing causes one lookup: requests at 0, 60 and 120
// ms lead to a single one at about 220 ms.
constexpr int kTreeSelectionDelayMs = 100;

QString PopupText(const char* text) { return QString::fromStdString(Translate(text)); }

// Guards the process-wide function returned by GoogleSignIn(). Being a local static, it is
// constructed on first use.
std::mutex& GoogleSignInLock() {
  static std::mutex lock;
  return lock;
}

// Hands out a reference, so the caller must hold GoogleSignInLock() for as long as it reads or
// assigns through it. The function is empty until SetGoogleSignIn installs one.
TScanTargetPopup::TGoogleSignIn& GoogleSignIn() {
  static TScanTargetPopup::TGoogleSignIn signIn;
  return signIn;
}

}  // namespace

// Moves the paths named in corehold into or out of suggested, with corehold doubling as the memory
// of their check states. Example: suggested holds /a=true and /b=false, corehold holds /a=false.
// Excluding stores /a=true in corehold and leaves only /b in suggested; including again brings
// back /a=true.
void ToggleCoreholdSuggestedPaths(bool include, tolvane::ISuggestedPaths& suggested,
                                  tolvane::ISuggestedPaths& corehold) {
  // The keys are copied first because the loop below writes to corehold, which must not happen
  // while it is being enumerated.
  std::vector<std::string> coreholdPaths;
  for (auto keys = corehold.GetKeys(); keys->MoveNext();) coreholdPaths.push_back(keys->GetCurrent());
  for (const std::string& path : coreholdPaths) {
    if (include) {
      // The state the path had when the user left it out; unchecked the first time.
      bool remembered = false;
      (void)corehold.TryGetValue(path, remembered);
      suggested.AddOrSetValue(path, remembered);
    } else {
      bool state = false;
      // A path that is not in suggested has no current state to save, so the one remembered
      // earlier is kept.
      if (!suggested.TryGetValue(path, state)) continue;
      corehold.AddOrSetValue(path, state);
      suggested.Remove(path);
    }
  }
}

// Applies to all dialogs of the process, including open ones, because they look the function up at
// each use. Passing an empty function makes sign-in unavailable.
void TScanTargetPopup::SetGoogleSignIn(TGoogleSignIn signIn) {
  const std::lock_guard guard(GoogleSignInLock());
  GoogleSignIn() = std::move(signIn);
}

TScanTargetPopup::TScanTargetPopup(QWidget* parent)
    : TQELForm<QDialog>(parent),
      fCancellationToken(New<TCancellationToken>()),
      fShellLink(std::make_unique<TQelShellLink>()) {
  setObjectName(QStringLiteral("ScanTargetPopup"));
  SetPreserveFormSettings(false);
  setMinimumSize(400, 200);
  resize(597, 476);
  // A replaceable member rather than a direct call; when it is set to an empty function,
  // TakeClipboardTarget does nothing.
  ReadClipboardText = [] {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? clipboard->text().toStdString() : std::string();
  };

  auto* layout = new QVBoxLayout(this);
  fTitleLabel = new QLabel(this);
  fTitleLabel->setObjectName(QStringLiteral("TitleLabel"));
  QFont titleFont = fTitleLabel->font();
  titleFont.setPixelSize(16);
  fTitleLabel->setFont(titleFont);
  layout->addWidget(fTitleLabel);

  auto* middle = new QHBoxLayout();
  fNavigationArea = new TNavigationArea(this);
  fNavigationArea->setObjectName(QStringLiteral("NavigationArea"));
  fNavigationArea->setFixedWidth(150);
  fContentPanel = new TQelCardPanel(this);
  fContentPanel->setObjectName(QStringLiteral("ContentPanel"));
  fContentPanel->SetColor(clWindow);
  middle->addWidget(fNavigationArea);
  middle->addWidget(fContentPanel, 1);
  layout->addLayout(middle, 1);

  auto* buttonRow = new QHBoxLayout();
  fUrlPanel = new QWidget(this);
  fUrlPanel->setObjectName(QStringLiteral("ScanTargetURLPanel"));
  auto* urlLayout = new QHBoxLayout(fUrlPanel);
  urlLayout->setContentsMargins(0, 0, 0, 0);
  auto* urlLabel = new QLabel(PopupText("Selected path:"), fUrlPanel);
  fUrlEdit = new QLineEdit(fUrlPanel);
  fUrlEdit->setObjectName(QStringLiteral("ScanTargetURLEdit"));
  fUrlEdit->setAccessibleName(PopupText("Selected path:"));
  urlLabel->setBuddy(fUrlEdit);
  urlLayout->addWidget(urlLabel);
  urlLayout->addWidget(fUrlEdit, 1);
  fScanNowButton = new QPushButton(PopupText("Scan Now"), this);
  fScanNowButton->setObjectName(QStringLiteral("ScanNowButton"));
  // QDialog may otherwise treat this as its default button and click it on a Return that
  // keyPressEvent passes to the base class, such as one from the breadcrumb bar.
  fScanNowButton->setAutoDefault(false);
  buttonRow->addWidget(fUrlPanel, 1);
  buttonRow->addWidget(fScanNowButton);
  layout->addLayout(buttonRow);

  CreateLocalCards();
  CreateRemoteCards();

  fTreeSelectionTimer = new QTimer(this);
  // Single shot, since each RequestTreeSelection wants at most one lookup.
  fTreeSelectionTimer->setSingleShot(true);
  fTreeSelectionTimer->setInterval(kTreeSelectionDelayMs);
  connect(fTreeSelectionTimer, &QTimer::timeout, this, [this] { ResolveTreeSelection(); });
  // textEdited fires for user edits only, not for setText, so the rewriting done by RefreshUrlEdit
  // does not come back here as typing.
  connect(fUrlEdit, &QLineEdit::textEdited, this, [this](const QString& text) { UrlEditEdited(text); });
  connect(fScanNowButton, &QPushButton::clicked, this, [this] { Confirm(); });
  // Installed after both Create calls because CardChanged uses fRemote and the suggested checkbox,
  // which exist only from then on.
  fContentPanel->OnCardChange = [this](TQelCardPanel&, QWidget*, QWidget* next) { CardChanged(next); };

  RefreshSupportedProtocols();
  ShowCard(TScanTargetCard::Drives);
}

// Cancelling makes lookups still queued drop their result instead of touching the dead dialog. The
// tree and the bar are child widgets, deleted by the QWidget base only after the members are gone,
// so they must let go of fShellLink before it is destroyed.
TScanTargetPopup::~TScanTargetPopup() {
  fCancellationToken->Cancel();
  fTree->SetShellLink(nullptr);
  fBreadCrumbBar->SetShellLink(nullptr);
}

// Creates an empty page plus the navigation entry that opens it, and records the pair under its
// kind. The caller fills the returned page with controls.
QWidget* TScanTargetPopup::AddCard(TScanTargetCard kind, const char* caption, const char* objectName, int image) {
  auto* card = new QWidget(fContentPanel);
  card->setObjectName(QString::fromLatin1(objectName));
  fContentPanel->addWidget(card);
  auto* entry = new TNavigationPanel(fNavigationArea);
  // Drops the first four characters, so objectName has to start with "Card": "CardDrives" gives
  // "NavigationPanelDrives".
  entry->setObjectName(QStringLiteral("NavigationPanel") + QString::fromLatin1(objectName).mid(4));
  entry->SetCaption(QString::fromLatin1(caption));
  entry->SetShowCheckbox(false);
  entry->SetImageLeft(true);
  entry->SetImageList(&QelResources().GetVirtualImageListLarge(this));
  entry->SetImageIndex(image);
  entry->resize(140, 40);
  entry->SetFocusControl(card);
  // Only switches the page. Selection marks, path edit and button follow from OnCardChange, so a
  // click and a call to ShowCard end in the same state.
  entry->OnClick = [this, card](QObject&) { fContentPanel->SetActiveCard(card); };
  fNavigationArea->AddControl(entry);
  // Drives and Directory are always there; the others once their kind is.
  entry->setVisible(kind == TScanTargetCard::Drives || kind == TScanTargetCard::Directory);
  // The widgets belong to their Qt parents; fCards only refers to them. EntryOf returns pointers
  // into this container, so cards are added during construction only.
  fCards.push_back({kind, entry, card});
  return card;
}

void TScanTargetPopup::CreateLocalCards() {
  QWidget* suggested = AddCard(TScanTargetCard::Suggested, "&Suggested   ", "CardSuggested", ImageIndex::XQTRecommendedPathsIcon);
  auto* suggestedLayout = new QVBoxLayout(suggested);
  fSuggestedList = new TQelCustomFileList(suggested);
  fSuggestedList->setObjectName(QStringLiteral("SuggestedFileList"));
  fSuggestedList->SetCheckboxes(true);
  fSuggestedList->SetPrefixCheckStates(true);
  fSuggestedList->SetShowHeaderContextMenu(false);
  fSuggestedList->OnCheckStateChanged = [this](TQelBaseShellListView*, int, const std::string& path,
                                               TQelSelectionState state) {
    SuggestedCheckChanged(path, state == TQelSelectionState::ssChecked);
  };
  fSuggestedCheckbox = new QCheckBox(PopupText("S&how suggested paths in drive list"), suggested);
  fSuggestedCheckbox->setObjectName(QStringLiteral("SuggestedCheckbox"));
  fIncludeCoreholdCheckbox = new QCheckBox(PopupText("Include C&orehold paths"), suggested);
  fIncludeCoreholdCheckbox->setObjectName(QStringLiteral("IncludeCoreholdCheckbox"));
  fIncludeCoreholdCheckbox->setChecked(true);
  // Stays hidden until FillSuggestedList finds at least one corehold path.
  fIncludeCoreholdCheckbox->setVisible(false);
  connect(fIncludeCoreholdCheckbox, &QCheckBox::clicked, this, [this] { IncludeCoreholdClicked(); });
  suggestedLayout->addWidget(fSuggestedList, 1);
  suggestedLayout->addWidget(fSuggestedCheckbox);
  suggestedLayout->addWidget(fIncludeCoreholdCheckbox);

  QWidget* drives = AddCard(TScanTargetCard::Drives, "&Drives   ", "CardDrives", ImageIndex::Harddisk);
  auto* drivesLayout = new QVBoxLayout(drives);
  fDriveList = new TQelDriveList(drives);
  fDriveList->setObjectName(QStringLiteral("DriveList"));
  fDriveList->SetReadOnly(true);
  fDriveList->OnSelectionChanged = [this](TQelBaseShellListView*, const std::shared_ptr<IItemIdList>&) {
    // Selections made by code, as in SetLocalTarget, run with fUpdating set and do their own
    // refresh afterwards.
    if (!fUpdating) UserInputChanged();
  };
  fDriveList->OnDblClick = [this](TQelCustomFileList*) { Confirm(); };
  // Shorter paths first: the root before the volumes mounted below it.
  fDriveList->OnCompare = [](TQelCustomFileList*, TQelFileListItem& first, TQelFileListItem& second, int,
                              int& order) {
    // A negative order puts first ahead: "/" against "/mnt/data" gives 1 - 9 = -8. Paths of equal
    // length compare as equal.
    order = static_cast<int>(first.GetPath().size()) - static_cast<int>(second.GetPath().size());
  };
  drivesLayout->addWidget(fDriveList);
  // Has to be filled before a local target is set, because IsVolumeRoot recognises volumes by
  // looking them up in this list.
  fDriveList->FillDriveList();

  QWidget* directory = AddCard(TScanTargetCard::Directory, "Direc&tory   ", "CardDirectory", ImageIndex::DirectorySelect);
  auto* directoryLayout = new QVBoxLayout(directory);
  fBreadCrumbBar = new TQelShellBreadCrumbBar(directory);
  fBreadCrumbBar->setObjectName(QStringLiteral("FileSystemBreadCrumbBar"));
  fBreadCrumbBar->SetVisiblePanes({});
  fTree = new TQelShellTree(directory);
  fTree->setObjectName(QStringLiteral("FileSystemShellTree"));
  fTree->SetRootedAt(TQelShellFolder::SF_DRIVES);
  fTree->SetShowHidden(true);
  // Virtual disks and databases are targets of their own where their kinds are offered.
  std::vector<std::string> masks;
  const auto known = THierarchicalEnumeratorFactory::GetKnownEnumeratorsProtocols();
  const auto knows = [&](std::string_view prefix) { return std::ranges::find(known, prefix) != known.end(); };
  if (knows("vdisk:")) masks.insert(masks.end(), {"*.vhd", "*.vhdx", "*.iso"});
  if (knows("sqlite:")) masks.emplace_back("*.sqlite");
  // Without a matching enumerator no mask is collected, and the tree shows folders only.
  fTree->SetShowFiles(!masks.empty());
  std::string filter;
  // Joins the masks with semicolons and no leading one. With both kinds known the result is
  // "*.vhd;*.vhdx;*.iso;*.sqlite"; with none, the tree gets "*".
  for (const std::string& mask : masks) filter += (filter.empty() ? "" : ";") + mask;
  fTree->SetFilter(filter.empty() ? "*" : filter);
  fTree->SetMultipleRoots(TMultipleRoots::mrAuto);
  fTree->SetReadOnly(true);
  fTree->SetShellLink(fShellLink.get());
  fBreadCrumbBar->SetShellLink(fShellLink.get());
  fTree->OnSelectionChanged = [this](TQelShellTree*, const std::shared_ptr<IItemIdList>&) {
    if (fUpdating) return;
    // A selection made by the user outranks a typed folder. If the pending path stayed,
    // ReadActiveCard would go on returning it, and a lookup still running would move the selection
    // back.
    fPendingDirectory.clear();
    UserInputChanged();
  };
  connect(fTree, &QAbstractItemView::doubleClicked, this, [this] { Confirm(); });
  directoryLayout->addWidget(fBreadCrumbBar);
  directoryLayout->addWidget(fTree, 1);
}

// Builds the cards listed by RemoteCardSpecs and gives them one shared change callback, then sets
// the hooks they use to reach this dialog. The hooks are in place before ConnectRemoteCards is
// called.
void TScanTargetPopup::CreateRemoteCards() {
  fRemote = std::make_unique<TScanTargetRemoteControls>();
  const auto changed = [this] {
    if (!fUpdating) UserInputChanged();
  };
  for (const TRemoteCardSpec& card : RemoteCardSpecs())
    BuildRemoteCard(*fRemote, card.Kind, AddCard(card.Kind, card.Caption, card.ObjectName, card.Image), changed);
  // UserInputChanged leaves the button alone while the Google Drive card is active, so the remote
  // controls need their own access to it.
  fRemote->ConfirmButton = fScanNowButton;
  fRemote->SharePointLoginChanged = [this] { UpdateSharePointLogin(); };
  fRemote->S3ServiceChanged = [this] { UpdateS3Service(); };
  fRemote->GoogleSignInAvailable = [] {
    const std::lock_guard guard(GoogleSignInLock());
    return static_cast<bool>(GoogleSignIn());
  };
  fRemote->GoogleSignIn = [](std::string& email, std::string& token) {
    TGoogleSignIn signIn;
    {
      const std::lock_guard guard(GoogleSignInLock());
      // Copied under the lock but called without it. A sign-in can wait on the user for long, and
      // holding the lock would block SetGoogleSignIn and the availability check meanwhile.
      signIn = GoogleSignIn();
    }
    return signIn && signIn(email, token);
  };
  ConnectRemoteCards(*fRemote);
}

// ---- Kinds

void TScanTargetPopup::RefreshSupportedProtocols() {
  fSupportedProtocols = THierarchicalEnumeratorFactory::GetKnownEnumeratorsProtocols();
  // No enumerator stands behind this prefix; it counts as supported only once a suggested list has
  // been set.
  if (fSuggestedPaths) fSupportedProtocols.emplace_back("suggested:");
}

// A kind needs to be supported and, if fVisibleProtocols is not empty, listed there too. With
// "vdisk:" and "sqlite:" supported and only "sqlite:" visible, "vdisk:" is refused; with an empty
// visible list both pass. Prefixes are compared whole, colon included.
bool TScanTargetPopup::IsKindAvailable(std::string_view prefix) const {
  if (std::ranges::find(fSupportedProtocols, prefix) == fSupportedProtocols.end()) return false;
  return fVisibleProtocols.empty() || std::ranges::find(fVisibleProtocols, prefix) != fVisibleProtocols.end();
}

void TScanTargetPopup::ShowAvailableKinds() {
  RefreshSupportedProtocols();
  // Entries once shown stay.
  for (const TCardEntry& entry : fCards) {
    const std::string_view prefix = ScanTargetCardPrefix(entry.Kind);
    if (!prefix.empty() && IsKindAvailable(prefix)) entry.Entry->setVisible(true);
  }
}

// Returns the shown kinds in the order of the navigation area, which can differ from fCards
// because showEvent moves the suggested entry to the top. It asks isHidden, not isVisible, so the
// answer is also right before the dialog itself is on screen.
std::vector<TScanTargetCard> TScanTargetPopup::OfferedCards() const {
  std::vector<std::pair<int, TScanTargetCard>> offered;
  for (const TCardEntry& entry : fCards)
    if (!entry.Entry->isHidden()) offered.emplace_back(fNavigationArea->GetControlIndex(entry.Entry), entry.Kind);
  std::ranges::sort(offered);
  std::vector<TScanTargetCard> cards;
  for (const auto& [index, kind] : offered) cards.push_back(kind);
  return cards;
}

const TScanTargetPopup::TCardEntry* TScanTargetPopup::EntryOf(TScanTargetCard card) const {
  const auto found = std::ranges::find(fCards, card, &TCardEntry::Kind);
  return found == fCards.end() ? nullptr : &*found;
}

TNavigationPanel* TScanTargetPopup::NavigationEntry(TScanTargetCard card) const {
  const TCardEntry* entry = EntryOf(card);
  return entry != nullptr ? entry->Entry : nullptr;
}

TScanTargetCard TScanTargetPopup::ActiveCard() const {
  const auto found = std::ranges::find(fCards, fContentPanel->ActiveCard(), &TCardEntry::Card);
  return found == fCards.end() ? TScanTargetCard::None : found->Kind;
}

void TScanTargetPopup::ShowCard(TScanTargetCard card) {
  const TCardEntry* entry = EntryOf(card);
  if (entry == nullptr) return;
  // Choosing the card that is already active is no change of card, so the refresh is run directly;
  // a target just written to it would otherwise not reach the path edit.
  if (fContentPanel->ActiveCard() == entry->Card)
    CardChanged(entry->Card);
  else
    fContentPanel->SetActiveCard(entry->Card);
}

// Brings everything outside the page in line with the new card. The path panel has to be shown or
// hidden before UserInputChanged, since RefreshUrlEdit does nothing while it is hidden.
void TScanTargetPopup::CardChanged(QWidget* next) {
  const auto found = std::ranges::find(fCards, next, &TCardEntry::Card);
  if (found == fCards.end()) return;
  if (found->Kind == TScanTargetCard::Outlook) FillMailboxes(*fRemote, OnGetAvailableMailBoxes);
  // Returns the box to the last confirmed value, so a tick made without confirming is lost when
  // the user leaves the card and comes back.
  if (found->Kind == TScanTargetCard::Suggested) fSuggestedCheckbox->setChecked(fIsSuggestedCheckboxChecked);
  fUrlPanel->setVisible(found->Kind != TScanTargetCard::Suggested);
  if (found->Kind == TScanTargetCard::GoogleDrive) LoadGoogleSignInState(*fRemote);
  UserInputChanged();
  for (const TCardEntry& entry : fCards) entry.Entry->SetSelected(entry.Card == next);
}

// ---- Target

TURL TScanTargetPopup::ReadActiveCard() const {
  TURL target = TURL::Empty();
  switch (ActiveCard()) {
    case TScanTargetCard::Drives: target.Assign(fDriveList->SelectedPath()); break;
    case TScanTargetCard::Directory:
      target.Assign(!fPendingDirectory.empty() ? fPendingDirectory : fTree->SelectedFolder());
      break;
    case TScanTargetCard::None:
    case TScanTargetCard::Suggested: break;
    default: target = ReadRemoteCard(*fRemote, ActiveCard(), fUrlEdit->text().toStdString()); break;
  }
  return target;
}

// Reports port 0 wherever a port says nothing extra: for empty and file targets and for the
// protocol's default port. Another port is kept.
TURL TScanTargetPopup::ScanTarget() const {
  TURL target = ReadActiveCard();
  if (target.IsEmpty() || target.Protocol == "file" || TURL::IsDefaultPort(target.Protocol, target.Port))
    target.Port = 0;
  return target;
}

// Changes nothing when the protocol is empty, when no available card fits, or when a directory
// target has no path. Otherwise the chosen card is filled and shown.
void TScanTargetPopup::SetScanTarget(const TURL& target) {
  if (target.Protocol.empty()) return;
  RefreshSupportedProtocols();
  const TScanTargetCard card =
      ScanTargetCardFor(target, [this](std::string_view prefix) { return IsKindAvailable(prefix); });
  if (card == TScanTargetCard::None) return;
  if (card == TScanTargetCard::Directory) {
    if (!target.Path.empty()) SetLocalTarget(target.Path);
    return;
  }
  // Forgets a typed folder, which also makes a lookup still under way fail its path comparison and
  // leave the tree alone.
  fPendingDirectory.clear();
  WriteCard(card, target);
}

void TScanTargetPopup::WriteCard(TScanTargetCard card, const TURL& target) {
  // Restores the earlier value instead of writing false, because UrlEditEdited gets here with the
  // flag already set. Clearing it would let ShowCard rewrite the text under the user's cursor.
  const bool wasUpdating = std::exchange(fUpdating, true);
  WriteRemoteCard(*fRemote, card, target, *fUrlEdit);
  fUpdating = wasUpdating;
  const TCardEntry* entry = EntryOf(card);
  if (entry != nullptr) entry->Entry->setVisible(true);
  // Runs after the flag is restored, so that a target set by code does appear in the path edit.
  ShowCard(card);
}

// "/" counts as a volume even if the drive list does not show it; SetLocalTarget then adds the
// missing item.
bool TScanTargetPopup::IsVolumeRoot(std::string_view path) const {
  return path == "/" || fDriveList->ReturnItemInList(std::string(path)) != nullptr;
}

void TScanTargetPopup::SetLocalTarget(const std::string& path) {
  const TScanTargetCard card =
      ScanTargetLocalCard(path, Translate("Suggested paths"), [this](std::string_view p) { return IsVolumeRoot(p); });
  if (card == TScanTargetCard::Suggested) {
    if (!IsKindAvailable(ScanTargetCardPrefix(card))) return;
    fPendingDirectory.clear();
    NavigationEntry(card)->setVisible(true);
    ShowCard(card);
  } else if (card == TScanTargetCard::Drives) {
    fPendingDirectory.clear();
    const bool wasUpdating = std::exchange(fUpdating, true);
    // Gives the selection below an item to find, for instance for "/" when the list lacks it.
    if (fDriveList->ReturnItemInList(path) == nullptr) (void)fDriveList->Add(path, false);
    fDriveList->SetSelectedPaths({path});
    fUpdating = wasUpdating;
    ShowCard(card);
  } else {
    // Sets the pending path before the card is shown, so the refresh caused by ShowCard already
    // reads the new folder.
    RequestTreeSelection(path);
    ShowCard(TScanTargetCard::Directory);
  }
}

void TScanTargetPopup::RequestTreeSelection(const std::string& path) {
  fPendingDirectory = path;
  // Starting a running QTimer restarts it, so only the last path within the delay is looked up.
  fTreeSelectionTimer->start();
}

void TScanTargetPopup::ResolveTreeSelection() {
  // The folder is looked up off the GUI thread; the answer counts only while
  // the dialog lives and the same folder is still wanted.
  const std::string path = fPendingDirectory;
  if (path.empty()) return;
  auto token = fCancellationToken;
  (void)TDelayedProcedure::CreateAndQueue(
      [this, token, path] {
        // The worker thread passes the this pointer on without using it; it works on its copies of
        // token and path.
        if (token->IsCancellationRequested()) return;
        std::shared_ptr<IItemIdList> item = TQelItemIdList::Parse(ExpandPathVariables(path));
        // An unknown path leaves the tree selection as it is, and the typed path remains the
        // target.
        if (item == nullptr || item->IsInvalid()) return;
        QueueToMainThread([this, token, path, item] {
          // This check runs on the main thread just before members are touched. The token is
          // tested first because fPendingDirectory may be read only while the dialog exists.
          if (token->IsCancellationRequested() || fPendingDirectory != path) return;
          const bool wasUpdating = std::exchange(fUpdating, true);
          fTree->SetSelectedItemIdList(item);
          fUpdating = wasUpdating;
          // Has to follow the reset of fUpdating, or RefreshUrlEdit would return at once.
          UserInputChanged();
        });
      },
      0, true, token);
}

// Common end point of changes made on the cards. The suggested card can be confirmed without a
// target; the others need a non-empty one, except Google Drive, whose button state is left
// untouched.
void TScanTargetPopup::UserInputChanged() {
  RefreshUrlEdit();
  const TScanTargetCard card = ActiveCard();
  if (card == TScanTargetCard::GoogleDrive) return;
  fScanNowButton->setEnabled(card == TScanTargetCard::Suggested || !ScanTarget().IsEmpty());
}

void TScanTargetPopup::RefreshUrlEdit() {
  if (fUpdating || fUrlPanel->isHidden()) return;
  const bool wasUpdating = std::exchange(fUpdating, true);
  // A folder being typed stays as typed until the tree has it.
  if (ActiveCard() != TScanTargetCard::GoogleDrive) {
    fUrlEdit->setText(QString::fromStdString(ScanTargetDisplayText(ScanTarget())));
    // Puts the cursor behind the new text without selecting it.
    fUrlEdit->end(false);
  }
  fUpdating = wasUpdating;
}

// Holds fUpdating during the whole change, so the cards follow the text while the text and cursor
// stay as typed.
void TScanTargetPopup::UrlEditEdited(const QString& text) {
  if (fUpdating) return;
  const bool wasUpdating = std::exchange(fUpdating, true);
  const TURL target = ScanTargetFromTypedText(text.toStdString());
  SetScanTarget(target);
  fUpdating = wasUpdating;
  const TScanTargetCard card = ActiveCard();
  if (card != TScanTargetCard::GoogleDrive)
    fScanNowButton->setEnabled(card == TScanTargetCard::Suggested || !ScanTarget().IsEmpty());
}

// ---- Suggested paths

void TScanTargetPopup::SetSuggestedPaths(std::shared_ptr<tolvane::ISuggestedPaths> paths) {
  fSuggestedPaths = std::move(paths);
  RefreshSupportedProtocols();
}

void TScanTargetPopup::SetCoreholdSuggestedPaths(std::shared_ptr<tolvane::ISuggestedPaths> paths) {
  fCoreholdSuggestedPaths = std::move(paths);
}

void TScanTargetPopup::SetIsSuggestedCheckboxChecked(bool value) {
  fIsSuggestedCheckboxChecked = value;
  fSuggestedCheckbox->setChecked(value);
}

bool TScanTargetPopup::IncludeCoreholdPaths() const { return fIncludeCoreholdCheckbox->isChecked(); }
// setChecked does not emit clicked, so this sets the box without moving paths between the two
// lists.
void TScanTargetPopup::SetIncludeCoreholdPaths(bool value) { fIncludeCoreholdCheckbox->setChecked(value); }

void TScanTargetPopup::FillSuggestedList() {
  fIncludeCoreholdCheckbox->setVisible(fCoreholdSuggestedPaths && fCoreholdSuggestedPaths->GetCount() > 0);
  // Adding checked items must not count as user input, which would set fSuggestedPathsChanged and
  // write the states back.
  const bool wasUpdating = std::exchange(fUpdating, true);
  fSuggestedList->Clear();
  if (fSuggestedPaths) {
    std::vector<std::pair<std::string, bool>> entries;
    for (auto it = fSuggestedPaths->GetEnumerator(); it->MoveNext();)
      entries.emplace_back(it->GetCurrent().Key, it->GetCurrent().Value);
    // Sorts by path, so the list does not depend on the enumeration order of the container.
    std::ranges::sort(entries);
    for (const auto& [path, checked] : entries) (void)fSuggestedList->Add(path, checked);
  }
  fUpdating = wasUpdating;
}

void TScanTargetPopup::SuggestedCheckChanged(const std::string& path, bool checked) {
  if (fUpdating || !fSuggestedPaths) return;
  fSuggestedPathsChanged = true;
  fSuggestedPaths->AddOrSetValue(path, checked);
}

void TScanTargetPopup::IncludeCoreholdClicked() {
  if (!fSuggestedPaths || !fCoreholdSuggestedPaths) return;
  fSuggestedPathsChanged = true;
  // Qt emits clicked after the box has switched, so isChecked already gives the new choice.
  ToggleCoreholdSuggestedPaths(fIncludeCoreholdCheckbox->isChecked(), *fSuggestedPaths, *fCoreholdSuggestedPaths);
  FillSuggestedList();
}

// ---- Showing, keys, confirming

void TScanTargetPopup::showEvent(QShowEvent* event) {
  TQELForm<QDialog>::showEvent(event);
  // The setup below belongs to the first show only; showing the dialog again keeps the user's
  // choices.
  if (fShownOnce) return;
  fShownOnce = true;
  ShowAvailableKinds();
  // Runs before the suggested entry is examined, because the clipboard target may make that entry
  // visible. A target found here replaces one set earlier.
  TakeClipboardTarget();
  if (TNavigationPanel* suggested = NavigationEntry(TScanTargetCard::Suggested); !suggested->isHidden()) {
    FillSuggestedList();
    // Puts the suggested entry first, with a small gap above Drives, which now comes after it.
    fNavigationArea->SetControlIndex(suggested, 0);
    NavigationEntry(TScanTargetCard::Drives)->SetMargins(QMargins(0, 3, 0, 0));
  }
  fSuggestedCheckbox->setChecked(fIsSuggestedCheckboxChecked);
  switch (ActiveCard()) {
    case TScanTargetCard::Suggested: fSuggestedList->setFocus(); break;
    case TScanTargetCard::Drives: fDriveList->setFocus(); break;
    default:
      if (QWidget* card = fContentPanel->ActiveCard()) card->setFocus();
      break;
  }
  UserInputChanged();
}

void TScanTargetPopup::TakeClipboardTarget() {
  if (!ReadClipboardText) return;
  // Clipboard text that yields no target leaves the current choice as it is.
  if (const auto target = ScanTargetFromClipboardText(ReadClipboardText())) SetScanTarget(*target);
}

void TScanTargetPopup::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The breadcrumb bar's editor takes its own Return.
    const QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && fBreadCrumbBar->isAncestorOf(focused)) return TQELForm<QDialog>::keyPressEvent(event);
    event->accept();
    Confirm();
    return;
  }
  TQELForm<QDialog>::keyPressEvent(event);
}

void TScanTargetPopup::Confirm() {
  // Return and double click arrive here without passing the button, so its state is brought up to
  // date and then serves as the one test for whether confirming is allowed.
  UserInputChanged();
  if (!fScanNowButton->isEnabled()) return;
  if (ActiveCard() == TScanTargetCard::Suggested) fIsSuggestedCheckboxChecked = fSuggestedCheckbox->isChecked();
  // Trimming may change several fields; the flag keeps each of them from starting a refresh.
  const bool wasUpdating = std::exchange(fUpdating, true);
  TrimRemoteCard(*fRemote, ActiveCard(), *fUrlEdit);
  fUpdating = wasUpdating;
  if (ActiveCard() == TScanTargetCard::GoogleDrive) StoreGoogleSignInChoice(*fRemote);
  accept();
}

bool TScanTargetPopup::ShouldSaveCredentials() const { return RemoteCardSavesCredentials(*fRemote, ActiveCard()); }

// Fills the SharePoint fields without showing that card or its entry, unlike WriteCard.
void TScanTargetPopup::SetSharePointDefault(const TURL& url) {
  const bool wasUpdating = std::exchange(fUpdating, true);
  WriteRemoteCard(*fRemote, TScanTargetCard::SharePoint, url, *fUrlEdit);
  fUpdating = wasUpdating;
}

void TScanTargetPopup::SetTitleText(const QString& text) { fTitleLabel->setText(text); }
void TScanTargetPopup::SetHideSiteCollections(bool hide) { SetSiteCollectionsHidden(*fRemote, hide); }
void TScanTargetPopup::SetHideSharepointPathRow(bool hide) { SetSharePointPathRowHidden(*fRemote, hide); }

void TScanTargetPopup::SetHideZipFiles(bool hide) {
  fTree->SetShowOption(TQelShellShowOption::soHideZips, hide);
}

// Only stores the list. It takes effect in ShowAvailableKinds at the first show and in later
// SetScanTarget calls, and does not hide entries already shown.
void TScanTargetPopup::SetVisibleProtocols(std::vector<std::string> protocols) {
  fVisibleProtocols = std::move(protocols);
}

// Updates the rows first, so that the target is then read from the card in its new layout.
void TScanTargetPopup::UpdateSharePointLogin() {
  UpdateSharePointLoginRows(*fRemote);
  UserInputChanged();
}

void TScanTargetPopup::UpdateS3Service() {
  UpdateS3ServiceRows(*fRemote);
  UserInputChanged();
}

}  // namespace qel
