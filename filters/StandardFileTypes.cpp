// The built-in tables of file-type groups: the standard groups, which end
// with the catch-all group, and the product's default groups.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/Translate.h"
#include "filters/FileTypeGroups.h"

namespace qel {

QEL_REGISTER_PERSISTENT_CLASS(TStandardFileTypes);
QEL_REGISTER_PERSISTENT_CLASS(TVZFileTypes);

namespace {

// Captions and descriptions are user texts, translated when a group is made.
constexpr std::string_view kAudioGroupCaption = "Audio";
constexpr std::string_view kAudioGroupDescription = "Files containing music, sounds or playlists";
constexpr std::string_view kAudioGroupMasks =
    "*.aac;*.ac3;*.aif;*.aiff;*.au;*.aup;*.a52;*.dts;*.flac;*.itdb;*.itl;*.mka;*.mp1;*.mp2;*.mp3;*.mpa;*.m3u;"
    "*.m4a;*.m4b;*.m4r;*.mid;*.midi;*.nra;*.ogg;*.rm;*.sfap*;*.spx;*.wav;*.wma;*.wpk;*.wpl;*.wmdb;";
constexpr std::string_view kVideosGroupCaption = "Videos";
constexpr std::string_view kVideosGroupDescription = "Files containing videos or animations";
constexpr std::string_view kVideosGroupMasks =
    "*.3gp;*.ape;*.avi;*.asf;*.wmv;*.divx;*.dv;*.fla;*.flv;*.idx;*.ifo;*.m1v;*.m2ts;*.m2v;*.m4v;*.mkv;*.mov;"
    "*.mp4;*.mpeg;*.mpg;*.mpeg1;*.mpeg2;*.mpeg4;*.mpv;*.mts;*.ogm;*.ra;*.snd;*.srt;*.sub;*.swc;*.swf;*.ts;"
    "*.vob;*.webm;";
constexpr std::string_view kImagesGroupCaption = "Images";
constexpr std::string_view kImagesGroupDescription = "Files containing pictures, images or mouse cursors";
constexpr std::string_view kImagesGroupMasks =
    "*.ai;*.ani;*.arw;*.avif;*.b3d;*.bmp;*.dib;*.cam;*.cdr;*.clp;*.crw;*.cr2;*.cr3;*.cur;*.dcm;*.dcx;*.dds;"
    "*.djvu;*.dng;*.dwg;*.iw44;*.ecw;*.emd;*.emf;*.eps;*.fh6;*.fh7;*.fh8;*.fh9;*.fh10;*.fh11;*.fpx;*.fsh;*.g3;"
    "*.gif;*.heic;*.heif;*.icl;*.ico;*.iff;*.indd;*.jp2;*.jpc;*.j2k;*.jpg;*.jpeg;*.jpe;*.jpm;*.jxl;*.kdc;*.k25;"
    "*.lwf;*.mef;*.mng;*.mos;*.mrw;*.nef;*.nlm;*.nol;*.ngg;*.orf;*.pbm;*.pcd;*.pcx;*.pef;*.pdn;*.pgm;*.png;"
    "*.pnx;*.ppm;*.ps;*.psd;*.psp;*.pspimage;*.qtif;*.raf;*.ras;*.raw;*.sff;*.skm;*.sgi;*.srf;*.sr2;*.svg;"
    "*.tga;*.tif;*.tiff;*.ufo;*.webp;*.wbmp;*.wmf;*.xbm;*.xpm;";
constexpr std::string_view kApplicationGroupCaption = "Application";
constexpr std::string_view kApplicationGroupDescription = "Program Files, Libraries and other compiled resources";
constexpr std::string_view kApplicationGroupMasks =
    "*.bpl;*.bat;*.class;*.com;*.cmd;*.dll*;*.exe;*.itxib;*.jar;*.lnk;*.mo;*.*manifest;*.mui;*.msc;*.pm;*.ocx;"
    "*.rll;*.scr;*.so;*.vbx;*.x86;*.xpt;*.8bf;";
constexpr std::string_view kContainerGroupCaption = "Container";
constexpr std::string_view kContainerGroupDescription = "Compressed Archives and disk images";
constexpr std::string_view kContainerGroupMasks =
    "*.7z;*.7zip;*.ace;*.arc;*.arj;*.b64;*.bkf;*.bz2;*.bza;*.c2d;*.cab;*.cdi;*.cpio;*.deb;*.dmg;*.enc;*.gca;"
    "*.gho;*.gz;*.gza;*.ha;*.img;*.imz;*.iso;*.ize;*.lha;*.lzh;*.nrg;*.pak;*.pdi;*.pk3;*.rar;*.rpm;*.sit;*.tar;"
    "*.tbz;*.tgz;*.tz;*.uue;*.v2i;*.wim;*.z;*.zip;";
constexpr std::string_view kSoftwareDevelopmentGroupCaption = "Software Development";
constexpr std::string_view kSoftwareDevelopmentGroupDescription =
    "Source and project files of software development projects";
constexpr std::string_view kSoftwareDevelopmentGroupMasks =
    "*.*proj;*.a;*.ahk;*.asm;*.bml;*.bdsgroup;*.bpg;*.bpi;*.bpk;*.bpr;*.c;*.cbl;*.cpp;*.cs;*.cvs*;*.*dbg;"
    "*.dcp*;*.dcr;*.dcu*;*.def;*.dess;*.dfm;*.dof;*.dpk;*.dpr;*.drc;*.dtd;*.elf;*.exp;*.fmx;*.frm;*.h;*.hpp;"
    "*.hmx;*.hmxp;*.??html;*.idl;*.inc;*.inl;*.ise;*.ism;*.iss;*.java;*.json;*.jsl;*.lib;*.lic;*.lpk;*.mak;"
    "*.mk;*.map;*.mds;*.ncp;*.nrmap;*.o;*.obj;*.pas;*.pch;*.pdb;*.pfx;*.pl;*.ps1*;*.py;*.rc;*.rc2;*.rdl;*.res;"
    "*.resx;*.resources;*.rgs;*.scs;*.shfb;*.sln;*.snippet;*.src;*.suo;*.svn*;*.swd;*.swt;*.targets;*.tcLLP;"
    "*.tcScript;*.tcl;*.trx;*.tlb;*.tt;*.vb;*.vbp;*.vbs;*.vbw;*.vsp;*.vsprops;*.vssettings;*.vstemplate;*.wsdl;"
    "*.wxl;*.wxs;*.xaml;*.xdr;*.xfm;*.xsd;*.xsl;";
constexpr std::string_view kVirtualizationGroupCaption = "Virtualization";
constexpr std::string_view kVirtualizationGroupDescription = "Files of Virtual PC, VMware, etc.";
constexpr std::string_view kVirtualizationGroupMasks = "*.vfd;*.*vhd*;*.vsv;*.vud;*.vmdk;*.vmem;*.vmss;*.vmx;*.vmsn;";
constexpr std::string_view kOfficeGroupCaption = "Office";
constexpr std::string_view kOfficeGroupDescription = "Documents and files of office programs and PDFs";
constexpr std::string_view kOfficeGroupMasks =
    "*.123;*.book;*.dic;*.doc;*.doc?;*.dot;*.dot?;*.fm;*.frx;*.lex;*.lwp;*.mde;*.mdt;*.mpp;*.mwp;*.nk2;*.odp;"
    "*.odt;*.odm;*.one*;*.pdf;*.pip;*.pot;*.potx;*.pps;*.ppt;*.ppt?;*.pwi;*.pub;*.rtf;*.sam;*.thmx;*.vdx;*.vsd;"
    "*.vsdx;*.vss;*.vst;*.vsx;*.wk?;*.xla;*.xlam;*.xlk;*.xls;*.xls?;*.xlt;*.xlt?;";
constexpr std::string_view kSystemGroupCaption = "System";
constexpr std::string_view kSystemGroupDescription = "System Files";
constexpr std::string_view kSystemGroupMasks =
    "*.admx;*.afm;*.adm;*.ax;*.cat;*.cdf-ms;*.cer;*.cpl;*.drv;*.dxt;*.esd;*.evt;*.evtx;*.gpd;*.fon;*.icm;*.inf;"
    "*.inf_loc;*.isp;*.man;*.mmm;*.mof;*.msi;*.msm;*.msp;*.msu;*.mum;*.nlp;*.nls;*.otf;*.pfb;*.pfm;*.pnf;"
    "*.ptxml;*.rdp;*.rbf;*.spc;*.sys;*.theme;*.ttf;*.ttc;*.vxd;*.wer";
constexpr std::string_view kDatabaseGroupCaption = "Database";
constexpr std::string_view kDatabaseGroupDescription = "Files containing the data of client and server databases";
constexpr std::string_view kDatabaseGroupMasks =
    "*.acc??;*.db;*.dbf;*.fdb;*.ib;*.ldb;*.ldf;*.mdb;*.mdf;*.pdx;*.sdf;*.sql;*.sqlite;";
constexpr std::string_view kTemporaryGroupCaption = "Temporary";
constexpr std::string_view kTemporaryGroupDescription =
    "Temporary files and backup copies containing previous version of current files";
constexpr std::string_view kTemporaryGroupMasks =
    "*.bak;*.cache;*.chk;*.dmp;*.err;*.old;*.tmp;*.~*;*.$$$;*.---;*.~*;*.??~;";
constexpr std::string_view kTextGroupCaption = "Text";
constexpr std::string_view kTextGroupDescription = "Plain text files, log files";
constexpr std::string_view kTextGroupMasks = "*.asc;*.latex;*.log;*.nfo;*.tex;*.txt;*.1st;*.csv;*.xml;";
constexpr std::string_view kHelpGroupCaption = "Help";
constexpr std::string_view kHelpGroupDescription = "Files of the Windows help system";
constexpr std::string_view kHelpGroupMasks = "*.aw;*.chm;*.cnt;*.hlp;*.hx?;*.gid;*.toc;";
constexpr std::string_view kInternetGroupCaption = "Internet";
constexpr std::string_view kInternetGroupDescription = "Files related to the WWW, like HTML files";
constexpr std::string_view kInternetGroupMasks =
    "*ascx;*.asmx;*.asp;*.aspx;*.cfm;*.cgi;*.css;*.htacces;*.htpassword;*.htm;*.html;*.htt;*.js;*.mht;*.php;"
    "*.php?;*.shtml;*.url;";
constexpr std::string_view kConfigurationGroupCaption = "Configuration";
constexpr std::string_view kConfigurationGroupDescription = "Files containing configuration settings";
constexpr std::string_view kConfigurationGroupMasks =
    "*.cf;*.cfg;*.csf;*.conf;*.config;*.icc;*.ini;*.properties;*.reg;*.setting*;*.udl;";
constexpr std::string_view kMailGroupCaption = "Mail";
constexpr std::string_view kMailGroupDescription = "Email messages and files of email clients";
constexpr std::string_view kMailGroupMasks =
    "*.0tx;*.edb;*.eml*;*mbox;*.msg;*.nsf;*.ntf;*.ndk;*.pst;*.oft;*.olk*;*.ost;*.rwz;*.vcf;*.wab;";
constexpr std::string_view kMacOSGroupCaption = "MacOS";
constexpr std::string_view kMacOSGroupDescription = "Files which are typically used on MacOS system";
constexpr std::string_view kMacOSGroupMasks =
    "*._*;*.DS_Store;*.Spotlight-V100;*.apDisk;*.icns;*.fseventsd;*.Trash;*.Trashes;*.TemporaryItems;";
constexpr std::string_view kMiscellaneousFilesGroupCaption = "Miscellaneous Files";
constexpr std::string_view kMiscellaneousFilesGroupDescription = "Unknown file types";
constexpr std::string_view kMiscellaneousFilesGroupMasks = "*";

// The product's Office group has the standard masks without the closing ";".
constexpr std::string_view kProductOfficeGroupMasks = kOfficeGroupMasks.substr(0, kOfficeGroupMasks.size() - 1);

constexpr TFileTypeGroupDefinition kStandardFileTypeDefinitions[] = {
    {kAudioGroupCaption, kAudioGroupDescription, kAudioGroupMasks, "*.wav"},
    {kVideosGroupCaption, kVideosGroupDescription, kVideosGroupMasks, "*.avi"},
    {kImagesGroupCaption, kImagesGroupDescription, kImagesGroupMasks, "*.bmp"},
    {kApplicationGroupCaption, kApplicationGroupDescription, kApplicationGroupMasks, "*.exe"},
    {kContainerGroupCaption, kContainerGroupDescription, kContainerGroupMasks, "*.zip"},
    {kSoftwareDevelopmentGroupCaption, kSoftwareDevelopmentGroupDescription, kSoftwareDevelopmentGroupMasks, ""},
    {kVirtualizationGroupCaption, kVirtualizationGroupDescription, kVirtualizationGroupMasks, "*.vhd"},
    {kOfficeGroupCaption, kOfficeGroupDescription, kOfficeGroupMasks, "*.doc"},
    {kSystemGroupCaption, kSystemGroupDescription, kSystemGroupMasks, "*.sys"},
    {kDatabaseGroupCaption, kDatabaseGroupDescription, kDatabaseGroupMasks, "*.mdb"},
    {kTemporaryGroupCaption, kTemporaryGroupDescription, kTemporaryGroupMasks, "*.tmp"},
    {kTextGroupCaption, kTextGroupDescription, kTextGroupMasks, "*.txt"},
    {kHelpGroupCaption, kHelpGroupDescription, kHelpGroupMasks, "*.chm"},
    {kInternetGroupCaption, kInternetGroupDescription, kInternetGroupMasks, "*.html"},
    {kConfigurationGroupCaption, kConfigurationGroupDescription, kConfigurationGroupMasks, ""},
    {kMailGroupCaption, kMailGroupDescription, kMailGroupMasks, "*.msg"},
    {kMacOSGroupCaption, kMacOSGroupDescription, kMacOSGroupMasks, ""},
    {kMiscellaneousFilesGroupCaption, kMiscellaneousFilesGroupDescription, kMiscellaneousFilesGroupMasks, ""},
};

constexpr TFileTypeGroupDefinition kProductFileTypeDefinitions[] = {
    {kAudioGroupCaption, kAudioGroupDescription, kAudioGroupMasks, "*.wav"},
    {kVideosGroupCaption, kVideosGroupDescription, kVideosGroupMasks, "*.mp4"},
    {kImagesGroupCaption, kImagesGroupDescription, kImagesGroupMasks, "*.bmp"},
    {"MS Word", "Files of MS Word", "*.doc;*.doc?", "*.docx"},
    {"Excel", "Files of MS Excel", "*.xls;*.xls?", "*.xlsx"},
    {"PowerPoint", "Files of Powerpoint", "*.ppt;*.ppt?", "*.pptx"},
    {"PDF", "PDF files", "*.pdf", "*.pdf"},
    {"Compressed Files", "Compressed Archives and disk images", "*.7z;*.7zip;*.rar;*.tar;*.tgz;*.z;*.zip", "*.zip"},
    {kSoftwareDevelopmentGroupCaption, kSoftwareDevelopmentGroupDescription, kSoftwareDevelopmentGroupMasks, "*.ps1"},
    {kOfficeGroupCaption, kOfficeGroupDescription, kProductOfficeGroupMasks, "*.doc"},
    {kTextGroupCaption, kTextGroupDescription, "*.log;*.txt;*.csv", "*.txt"},
    {kInternetGroupCaption, kInternetGroupDescription, kInternetGroupMasks, "*.html"},
};

void AddDefinedFileTypeGroups(TFileTypeGroups& groups, std::span<const TFileTypeGroupDefinition> definitions) {
  for (const TFileTypeGroupDefinition& definition : definitions)
    groups.AddGroup(Translate(definition.Caption), definition.Masks, Translate(definition.Description),
                    std::string(definition.ExtensionForIcon));
}

}  // namespace

TStandardFileTypes::TStandardFileTypes(std::shared_ptr<IFileTypeGroupComparer> pComparer)
    : TFileTypeGroups(std::move(pComparer)) {
  AddDefinedFileTypeGroups(*this, Definitions());
}

std::span<const TFileTypeGroupDefinition> TStandardFileTypes::Definitions() { return kStandardFileTypeDefinitions; }

TVZFileTypes::TVZFileTypes(std::shared_ptr<IFileTypeGroupComparer> pComparer) : TFileTypeGroups(std::move(pComparer)) {
  AddDefinedFileTypeGroups(*this, Definitions());
}

std::span<const TFileTypeGroupDefinition> TVZFileTypes::Definitions() { return kProductFileTypeDefinitions; }

}  // namespace qel
