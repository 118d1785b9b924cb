/*
 * Writes a picture show as HTML. It can write an index page with a table of picture cells, and one
 * page per picture linked to the previous, next and index pages. Run clears the previous run's
 * state and creates the folders, then WriteIndexPage walks the checked items row by row.
 * PictureWork makes each picture's thumbnail and target file once and caches the result, so
 * NextWorkedPicture can look ahead without repeating work. Target names are made unique against
 * the disk and against names already reserved in this run, letter case ignored. Links are built
 * relative to the main folder and rewritten by FromPageFolder for pages in the page folder.
 */
#include "editor/tools/HTMLExport.h"

#include "core/PictureLoading.h"
#include "editor/app/VisteloSetup.h"
#include "editor/tools/ConvertAssistentLogic.h"
#include "editor/tools/HTMLLinks.h"
#include "editor/tools/HTMLTemplate.h"
#include "editor/tools/HTMLThumbnail.h"
#include "editor/tools/HTMLTools.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SaveErrors.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

namespace HTMLExport {

namespace {

// Replaces only the first %s, so two calls fill two placeholders in order, as CopyBackground does.
std::string Replace(std::string text, const std::string& value)
{
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

} // namespace

std::string PercentText(int Position, int Max)
{
    // A maximum of zero or less shows 0%; otherwise the share is shown with no decimals, for
    // example 1 of 4 gives 25%.
    const double percent = Max <= 0 ? 0.0 : 100.0 * Position / Max;
    return rtl::FloatToStrF(percent, ffFixed, 15, 0, TFormatSettings()) + "%";
}

} // namespace HTMLExport

THTMLExport::THTMLExport(const TMyHTMLPreset& Preset, std::vector<THTMLExportItem> Items, std::string ShowFile,
                         std::string HomeDir)
    : preset_(Preset), items_(std::move(Items)), showFile_(std::move(ShowFile)), homeDir_(std::move(HomeDir))
{ }

// Every per-run cache is cleared, so the same object can run again. A false result means a folder
// could not be made or the user stopped after a failed background copy.
bool THTMLExport::Run()
{
    firstPageName_.clear();
    worked_.clear();
    failed_.clear();
    pageNames_.clear();
    reserved_.clear();
    pagesNamed_ = 0;
    return MakeFolders() && WriteIndexPage();
}

// The run's own folders; the preset keeps what the user set.
bool THTMLExport::MakeFolders()
{
    mainPath_ = HTMLLinks::ResolveMainDir(preset_.MainDir, homeDir_);
    if (!ForceFolder(mainPath_))
        return false;
    picFolder_.clear();
    pageFolder_.clear();
    // Without sub-folders, pictures and pages go into the main folder, and an empty sub-folder
    // name also keeps the main folder.
    picPath_ = pagePath_ = mainPath_;
    if (!preset_.UseSubDirs)
        return true;
    picFolder_ = HTMLLinks::SubFolder(preset_.PicDir);
    pageFolder_ = HTMLLinks::SubFolder(preset_.HTMLDir);
    if (!picFolder_.empty())
        picPath_ = mainPath_ + "/" + picFolder_;
    if (!pageFolder_.empty())
        pagePath_ = mainPath_ + "/" + pageFolder_;
    if (!ForceFolder(picPath_))
        return false;
    // The page folder is needed only when picture pages are written.
    return !preset_.PicturePage || ForceFolder(pagePath_);
}

bool THTMLExport::ForceFolder(const std::string& Path)
{
    // An empty reason means the folder exists. Otherwise the error is shown, and the false result
    // stops the run.
    const std::string why = rtl::ForceFolderTellingWhy(Path);
    if (why.empty())
        return true;
    ui::MessageDlg(HTMLExport::Replace(HTMLExport::FolderFailedText, Path) + "\r\r" + why, mtError,
                   TMsgDlgButtons{mbOK}, 0);
    return false;
}

std::string THTMLExport::StartAddress() const
{
    // With an index, the run starts at the index file. Without one it starts at the first picture
    // page written, or nowhere when none was written.
    if (preset_.TabIndex)
        return HTMLLinks::FileURI(mainPath_ + "/" + preset_.MainFilename);
    return firstPageName_.empty() ? std::string() : HTMLLinks::FileURI(pagePath_ + "/" + firstPageName_);
}

// A link from the index page to a file in one of the sub-folders.
std::string THTMLExport::IndexLink(const std::string& SubFolder, const std::string& Name) const
{
    // Name and folder are encoded separately and joined with "/". An empty folder gives the bare
    // name, because the file then sits beside the index.
    const std::string name = HTMLLinks::PercentEncode(Name);
    return SubFolder.empty() ? name : "./" + HTMLLinks::PercentEncode(SubFolder) + "/" + name;
}

// The same file seen from the page folder: one "../" for each of its levels.
std::string THTMLExport::FromPageFolder(const std::string& IndexLink) const
{
    // file: URIs are absolute and stay as they are, as does every link when pages sit in the main
    // folder.
    if (pageFolder_.empty() || IndexLink.rfind("file:", 0) == 0)
        return IndexLink;
    // One "../" plus one per slash in the page folder. For example, folder "html/sub" and link
    // "./bilder/x.jpg" give "../../bilder/x.jpg".
    std::string up = "../";
    for (char c : pageFolder_)
        if (c == '/')
            up += "../";
    return up + (IndexLink.rfind("./", 0) == 0 ? IndexLink.substr(2) : IndexLink);
}

std::string THTMLExport::PageLinkToIndex() const
{
    // The index file sits in the main folder, so its bare name is lifted out of the page folder.
    return FromPageFolder(HTMLLinks::PercentEncode(preset_.MainFilename));
}

bool THTMLExport::Taken(const std::string& Path) const
{
    // Reserved names are stored lowercase, so names given earlier in this run also block a name of
    // other letter case.
    return reserved_.count(rtl::AnsiLowerCase(Path)) != 0 || ConvertAssistentLogic::FileExistsIgnoringCase(Path);
}

std::string THTMLExport::MakeUniqueTargetName(const std::string& Path)
{
    std::string name = Path;
    // The "_" goes before the extension, so p1.htm becomes p1_.htm, and a name without an
    // extension gets it at the end. The final name is reserved at once.
    while (Taken(name)) {
        const std::string extension = rtl::ExtractFileExt(name);
        name = name.substr(0, name.size() - extension.size()) + "_" + extension;
    }
    reserved_.insert(rtl::AnsiLowerCase(name));
    return name;
}

void THTMLExport::ShowWhole(int Position, int Max)
{
    // Each display is optional; a missing callback is skipped.
    if (Progress.Whole)
        Progress.Whole(Position, Max);
    if (Progress.Percent)
        Progress.Percent(HTMLExport::PercentText(Position, Max));
}

bool THTMLExport::CopyBackground()
{
    backgroundIndexLink_.clear();
    backgroundPageLink_.clear();
    // Without a background picture the links stay empty and nothing is copied.
    if (preset_.BGPicture.empty())
        return true;
    const std::string name = rtl::ExtractFileName(preset_.BGPicture);
    const std::string target = picPath_ + "/" + name;
    // Links are set before copying, so pages still refer to the background when the user continues
    // after a failed copy.
    backgroundIndexLink_ = IndexLink(picFolder_, name);
    backgroundPageLink_ = FromPageFolder(backgroundIndexLink_);
    VisteloSetup::TCopyError error;
    if (VisteloSetup::CopyFileKeepDate(preset_.BGPicture, target, nullptr, &error))
        return true;
    // The reason follows the failure; the question stays last.
    std::string question = HTMLExport::BackgroundFailedText;
    // The reason goes before the first blank line so the question stays last; the text must
    // contain "\r\r".
    question.insert(question.find("\r\r"), "\r" + VisteloSetup::CopyErrorReason(error));
    // The first %s is filled with the source and the second with the target.
    question = HTMLExport::Replace(HTMLExport::Replace(question, preset_.BGPicture), target);
    // Yes continues the export without the background; No stops it.
    return ui::MessageDlg(question, mtError, TMsgDlgButtons{mbYes, mbNo}, 0) == mrYes;
}

void THTMLExport::WriteHead(THTML& Html) const
{
    Html.OpenBlockPlain("HEAD");
    Html.WriteMeta("author", HTMLExport::AuthorText);
    Html.WriteMeta("description", HTMLExport::DescriptionText);
    Html.CloseBlock();
}

void THTMLExport::WriteFooter(THTML& Html) const
{
    // The footer is written only when AddCopyright is set.
    if (!AddCopyright)
        return;
    Html.OpenBlockAttr("FONT", "SIZE=-3");
    Html.WriteText(HTMLExport::FooterText);
    Html.SetSameLine();
    Html.WriteLink(HTMLExport::FooterAddress, HTMLExport::FooterLinkText);
    Html.CloseBlock();
}

const THTMLExport::TPictureResult& THTMLExport::PictureWork(int Index)
{
    // Results are cached by index, so a picture reached early by NextWorkedPicture is not made
    // twice, and its file enters failed_ once.
    if (auto found = worked_.find(Index); found != worked_.end())
        return found->second;
    const THTMLExportItem& item = items_[static_cast<std::size_t>(Index)];
    TPictureResult result;
    // The picture is made only after its thumbnail step succeeds; a failed thumbnail leaves Worked
    // false.
    if (ThumbnailStep(Index, result.ThumbLink)) {
        if (Progress.FileName)
            Progress.FileName(item.FileName);
        std::optional<std::string> link = PictureStep(item);
        result.Worked = link.has_value();
        result.PictureLink = link.value_or(std::string());
    }
    if (!result.Worked)
        failed_.push_back(item.FileName);
    return worked_[Index] = result;
}

bool THTMLExport::ThumbnailStep(int Index, std::string& Link)
{
    // Without shown thumbnails or without an index no thumbnail is needed. That counts as success
    // with an empty link.
    if (!preset_.ShowThumbNails || !preset_.TabIndex)
        return true;
    const THTMLExportItem& item = items_[static_cast<std::size_t>(Index)];
    if (Progress.FileName)
        Progress.FileName(item.FileName);
    // Thumbnails are named from the one-based item index, so item 0 gives tpic1.jpg, or tpic1_.jpg
    // when that name is taken.
    const std::string target = MakeUniqueTargetName(picPath_ + "/" + "tpic" + std::to_string(Index + 1) + ".jpg");
    HTMLThumbnail::TThumbnailJob job;
    job.BackColor = item.BackgroundColor;
    job.PageBackground = preset_.BGColor;
    job.JPEGWord = preset_.ThumbJPEG;
    job.Shadow = preset_.ThumbShadow ? preset_.ThumbShadowWidth : 0;
    // The sign carries KeepProportions to the job: both sides are negated when proportions are
    // kept.
    job.Width = preset_.ThumbKeepProportions ? -preset_.ThumbWidth : preset_.ThumbWidth;
    job.Height = preset_.ThumbKeepProportions ? -preset_.ThumbHeight : preset_.ThumbHeight;
    job.ShowFile = showFile_;
    Link = IndexLink(picFolder_, rtl::ExtractFileName(target));
    return HTMLThumbnail::MakeThumbnail(item.FileName, target, job, Progress.File);
}

int THTMLExport::NextWorkedPicture(int Index)
{
    // Looks ahead for the next checked picture that works, making it now if needed, so the next
    // link skips failed pictures. Returns -1 when none follows.
    for (int i = Index + 1; i < static_cast<int>(items_.size()); ++i)
        if (items_[static_cast<std::size_t>(i)].Checked && PictureWork(i).Worked)
            return i;
    return -1;
}

// Pages are numbered in the order the pictures are worked, and only pictures
// that worked get one, so no link points to a page never written.
const std::string& THTMLExport::PageName(int Index)
{
    if (auto found = pageNames_.find(Index); found != pageNames_.end())
        return found->second;
    // WriteIndexPage names the current picture before its follower, so the first worked picture
    // gets p1.htm, the next p2.htm, and a name once given is reused.
    const std::string path = MakeUniqueTargetName(pagePath_ + "/p" + std::to_string(++pagesNamed_) + ".htm");
    return pageNames_[Index] = rtl::ExtractFileName(path);
}

// A picture that cannot be converted or copied is left out like one whose
// thumbnail fails: a link to the file planned for it would lead nowhere.
std::optional<std::string> THTMLExport::PictureStep(const THTMLExportItem& Item)
{
    // Empty when the file cannot be resolved against the show.
    const std::string source = PictureLoading::RelFileName(Item.FileName, showFile_);
    const std::string ownName = rtl::ExtractFileName(Item.FileName);
    std::string extension = rtl::ExtractFileExt(ownName);
    const std::string base = rtl::AnsiLowerCase(ownName.substr(0, ownName.size() - extension.size()));
    // Drops the leading dot, so "JPG" is what gets compared against the preset's list.
    extension = extension.empty() ? std::string() : extension.substr(1);
    const std::string upper = rtl::AnsiUpperCase(extension);
    // A plain text search: "TIF" is also found inside "TIFF;".
    const bool listed = !upper.empty() && preset_.ConvertExts.find(upper) != std::string::npos;
    // A shadow can only be drawn into a converted JPEG, so it forces conversion of every picture.
    const bool convert = listed || preset_.GenerateShadow;
    // Without conversion and not for the internet, nothing is copied, and the picture is linked by
    // a file: URI to its original. A file that was not found drops the picture.
    if (!convert && !preset_.ForInternet) {
        if (source.empty())
            return std::nullopt;
        return HTMLLinks::FileURI(rtl::ExpandFileName(source));
    }

    // A converted picture becomes a lowercase base name plus .jpg. A copy keeps its extension in
    // lowercase, so Foto.PNG copied becomes foto.png.
    const std::string name = convert ? base + ".jpg"
                                     : base + (extension.empty() ? "" : "." + rtl::AnsiLowerCase(extension));
    const std::string target = MakeUniqueTargetName(picPath_ + "/" + name);
    // The file progress runs from 0 to 100 around each picture's work.
    if (Progress.File)
        Progress.File(0);
    bool written = false;
    if (convert) {
        HTMLThumbnail::TThumbnailJob job;
        job.BackColor = Item.BackgroundColor;
        job.PageBackground = preset_.BGColor;
        job.JPEGWord = preset_.PictureJPEG;
        job.Shadow = preset_.GenerateShadow ? preset_.ShadowWidth : 0;
        job.ShowFile = showFile_;
        written = HTMLThumbnail::MakeThumbnail(Item.FileName, target, job, Progress.File);
    } else if (!source.empty()) {
        // Copied only when the source was found; otherwise written stays false and the picture is
        // dropped.
        written = VisteloSetup::CopyFileKeepDate(source, target, nullptr);
    }
    if (Progress.File)
        Progress.File(100);
    if (!written)
        return std::nullopt;
    return IndexLink(picFolder_, rtl::ExtractFileName(target));
}

void THTMLExport::WriteIndexCell(THTML& Html, const THTMLExportItem& Item, const std::string& ThumbLink,
                                 const std::string& PictureLink, const std::string& PageName)
{
    // Each cell takes an equal share of the row, for example 3 columns give 33%.
    const int width = static_cast<int>(std::nearbyint(100.0 / preset_.TabCols));
    Html.OpenBlockAttr("TD", "WIDTH=\"" + std::to_string(width) + "%\"");
    Html.OpenBlockPlain("CENTER");
    // The cell links to the picture's page when picture pages are written, else to the picture
    // file itself.
    Html.OpenBlockAttr("A", "HREF=\"" + (preset_.PicturePage ? IndexLink(pageFolder_, PageName) : PictureLink) + "\"");
    if (preset_.ShowThumbNails) {
        Html.WriteTagWithAttributes("IMG", "SRC=\"" + ThumbLink + "\" BORDER=\"0\"");
        Html.SetSameLine();
        Html.WriteBR();
    }
    if (preset_.ShowPicNames) {
        // The name the picture's link leads to; its characters are text, not markup.
        const bool markup = Html.ReplaceMarkup;
        Html.ReplaceMarkup = true;
        // Shows the text after the last slash, decoded. Without a slash, rfind gives npos, and
        // npos + 1 wraps to 0, so the whole link is used.
        Html.WriteText(HTMLLinks::PercentDecode(PictureLink.substr(PictureLink.rfind('/') + 1)));
        Html.ReplaceMarkup = markup;
        Html.WriteBR();
    }
    // These close A and CENTER; the TD closes after the description.
    Html.CloseBlock();
    Html.CloseBlock();
    if (preset_.ShowDescription && !Item.Comments.empty()) {
        const bool markup = Html.ReplaceMarkup;
        // Whether description text is escaped follows ConvertDescriptionsTags, and the previous
        // setting is put back afterwards.
        Html.ReplaceMarkup = ConvertDescriptionsTags;
        Html.WriteText(Item.Comments);
        Html.ReplaceMarkup = markup;
        Html.WriteBR();
    }
    Html.CloseBlock();
}

bool THTMLExport::WriteIndexPage()
{
    // The background comes first, so a refused copy stops the export before any page is written.
    if (!CopyBackground())
        return false;
    std::unique_ptr<THTML> index;
    // Without an index page no index file is opened and every index write is skipped, but pictures
    // and picture pages are still made.
    if (preset_.TabIndex) {
        index = std::make_unique<THTML>(mainPath_ + "/" + preset_.MainFilename);
        index->ReplaceMarkup = false;
        WriteHead(*index);
        index->OpenBody(backgroundIndexLink_, preset_.BGColor, preset_.TextColor, preset_.LinkColor, preset_.ALinkColor,
                        preset_.VLinkColor);
        index->OpenBlockPlain("H1");
        index->WriteText(preset_.TabHeadLine);
        index->CloseBlock();
        if (!preset_.TabUserText1.empty()) {
            if (preset_.TabDivider)
                index->WriteTag("HR");
            index->WriteTextLine(preset_.TabUserText1);
        }
        if (preset_.TabDivider)
            index->WriteTag("HR");
        index->OpenBlockAttr("TABLE", "WIDTH=\"100%\" BORDER=" + std::to_string(preset_.TabBorderWidth));
    }

    if (Progress.FileName)
        Progress.FileName("");
    // The progress total counts checked items, including those that later fail.
    int ticked = 0;
    for (const THTMLExportItem& item : items_)
        ticked += item.Checked ? 1 : 0;
    ShowWhole(0, ticked);

    int worked = 0;
    std::string previous;
    const int count = static_cast<int>(items_.size());
    for (int i = 0; i < count;) {
        if (index)
            index->OpenBlockPlain("TR");
        // The cell count rises only for pictures that worked, while i moves past unchecked and
        // failed items. Each row therefore holds up to TabCols worked pictures.
        for (int cells = 0; cells < preset_.TabCols && i < count; ++i) {
            ShowWhole(worked, ticked);
            const THTMLExportItem& item = items_[static_cast<std::size_t>(i)];
            if (!item.Checked)
                continue;
            const TPictureResult picture = PictureWork(i);
            if (!picture.Worked)
                continue;
            std::string current, next;
            // Both page names are fixed before this page is written, so its next link names the
            // file the following page will get.
            if (preset_.PicturePage) {
                current = PageName(i);
                const int following = NextWorkedPicture(i);
                next = following < 0 ? std::string() : PageName(following);
            }
            if (index)
                WriteIndexCell(*index, item, picture.ThumbLink, picture.PictureLink, current);
            ++cells;
            ++worked;
            if (preset_.PicturePage) {
                WritePicturePage(item, picture.PictureLink, previous, current, next);
                // previous always holds the last page written, so back links skip failed pictures.
                previous = current;
            }
        }
        if (index)
            index->CloseBlock();
    }

    if (index) {
        index->CloseBlock(); // TABLE
        if (!preset_.TabUserText2.empty()) {
            if (preset_.TabDivider)
                index->WriteTag("HR");
            index->WriteTextLine(preset_.TabUserText2);
        }
        index->WriteTag(preset_.TabDivider ? "HR" : "BR");
        WriteFooter(*index);
        index->Close();
    }
    // When the loop is done, every progress display is reset to zero or empty.
    if (Progress.Whole)
        Progress.Whole(0, ticked);
    if (Progress.File)
        Progress.File(0);
    if (Progress.FileName)
        Progress.FileName("");
    if (Progress.Percent)
        Progress.Percent(HTMLExport::PercentText(0, ticked));
    return true;
}

void THTMLExport::WritePicturePage(const THTMLExportItem& Item, const std::string& PictureLink,
                                   const std::string& Previous, const std::string& Current, const std::string& Next)
{
    // The first page written is kept for StartAddress, which uses it when there is no index.
    if (firstPageName_.empty())
        firstPageName_ = Current;
    THTML page(pagePath_ + "/" + Current);
    page.ReplaceMarkup = false;
    WriteHead(page);
    page.OpenBody(backgroundPageLink_, preset_.BGColor, preset_.TextColor, preset_.LinkColor, preset_.ALinkColor,
                  preset_.VLinkColor);
    page.OpenBlockPlain("H1");
    page.WriteText(preset_.PicHeadLine);
    page.CloseBlock();
    if (!preset_.PicUserText1.empty()) {
        if (preset_.PicDivider)
            page.WriteTag("HR");
        page.WriteTextLine(preset_.PicUserText1);
    }
    if (preset_.PicDivider)
        page.WriteTag("HR");

    page.OpenBlockPlain("CENTER");
    if (preset_.PicShowBorder) {
        page.OpenBlockAttr("TABLE", "BORDER=\"" + std::to_string(preset_.PicBorderWidth) + "\"");
        page.OpenBlockPlain("TR");
        page.BeginInline();
        page.OpenBlockPlain("TD");
    }
    // PictureLink is relative to the main folder, so it is rewritten for the page folder.
    page.WriteTagWithAttributes("IMG", "SRC=\"" + FromPageFolder(PictureLink) + "\"");
    if (preset_.PicShowBorder) {
        page.CloseBlock();
        page.CloseBlock();
        page.EndInline();
        page.CloseBlock();
    }
    page.CloseBlock();

    if (preset_.PicShowDescription && !Item.Comments.empty()) {
        // The page writes with ReplaceMarkup off, so off is what is restored after the
        // description.
        page.ReplaceMarkup = ConvertDescriptionsTags;
        page.WriteText(Item.Comments);
        page.ReplaceMarkup = false;
        page.WriteBR();
    }
    if (!preset_.PicUserText2.empty()) {
        if (preset_.PicDivider)
            page.WriteTag("HR");
        page.WriteTextLine(preset_.PicUserText2);
    }
    if (preset_.CreateNavigation) {
        page.WriteTag(preset_.PicDivider ? "HR" : "BR");
        if (preset_.NavCenter)
            page.OpenBlockPlain("CENTER");
        page.BeginInline();
        // Templates from a preset were checked when it was read; a template
        // set in code that is not valid is still never used as a format.
        const auto link = [&](const std::string& Template, const char* Default, const std::string& Target) {
            page.WriteText(HTMLTemplate::FillTemplate(HTMLTemplate::IsValidTemplate(Template) ? Template : Default,
                                                      HTMLLinks::PercentEncode(Target)));
        };
        // Previous and next links appear only when such a page exists, and the index link only
        // when an index is written.
        if (!Previous.empty())
            link(preset_.NavPrevLink, HTMLPreset::DefaultNavPrevLink, Previous);
        if (!Next.empty())
            link(preset_.NavNextLink, HTMLPreset::DefaultNavNextLink, Next);
        if (preset_.TabIndex) {
            page.WriteText(HTMLTemplate::FillTemplate(HTMLTemplate::IsValidTemplate(preset_.NavBackLink)
                                                          ? preset_.NavBackLink
                                                          : HTMLPreset::DefaultNavBackLink,
                                                      PageLinkToIndex()));
        }
        page.EndInline();
        if (preset_.NavCenter)
            page.CloseBlock();
    }
    // The page ends with a rule when dividers are on, otherwise with two line breaks.
    if (preset_.PicDivider) {
        page.WriteTag("HR");
    } else {
        page.WriteBR();
        page.SetSameLine();
        page.WriteBR();
    }
    WriteFooter(page);
    page.Close();
}
