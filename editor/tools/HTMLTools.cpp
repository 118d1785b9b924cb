/*
 * Converts UTF-8 text into the page's Windows-1252 bytes with HTML entities, and implements THTML,
 * which writes a page tag by tag. Every write first goes through WriteIndent, which uses SameLine
 * and InlineDepth to decide whether a CR LF and the indent come first. It then goes through
 * PutBytes, which writes and flushes at once. OpenBlock pushes each tag onto blocks_ and
 * CloseBlock pops it, so Close can close whatever is left, innermost first.
 */
#include "editor/tools/HTMLTools.h"

#include "editor/tools/HTMLPreset.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SaveErrors.h"

#include <array>
#include <cerrno>

namespace HTMLTools {

namespace {

struct TEntity {
    char32_t Code;
    const char* Name;
};

// Accented letters and the two marks, as HTML 4 names them.
constexpr std::array<TEntity, 61> LetterTable = {{
    {U'à', "agrave"}, {U'è', "egrave"}, {U'ì', "igrave"}, {U'ò', "ograve"}, {U'ù', "ugrave"}, {U'À', "Agrave"},
    {U'È', "Egrave"}, {U'Ì', "Igrave"}, {U'Ò', "Ograve"}, {U'Ù', "Ugrave"}, {U'á', "aacute"}, {U'é', "eacute"},
    {U'í', "iacute"}, {U'ó', "oacute"}, {U'ú', "uacute"}, {U'Á', "Aacute"}, {U'É', "Eacute"}, {U'Í', "Iacute"},
    {U'Ó', "Oacute"}, {U'Ú', "Uacute"}, {U'â', "acirc"},  {U'ê', "ecirc"},  {U'î', "icirc"},  {U'ô', "ocirc"},
    {U'û', "ucirc"},  {U'Â', "Acirc"},  {U'Ê', "Ecirc"},  {U'Î', "Icirc"},  {U'Ô', "Ocirc"},  {U'Û', "Ucirc"},
    {U'ã', "atilde"}, {U'ñ', "ntilde"}, {U'õ', "otilde"}, {U'Ã', "Atilde"}, {U'Ñ', "Ntilde"}, {U'Õ', "Otilde"},
    {U'ä', "auml"},   {U'ë', "euml"},   {U'ï', "iuml"},   {U'ö', "ouml"},   {U'ü', "uuml"},   {U'Ä', "Auml"},
    {U'Ë', "Euml"},   {U'Ï', "Iuml"},   {U'Ö', "Ouml"},   {U'Ü', "Uuml"},   {U'å', "aring"},  {U'Å', "Aring"},
    {U'æ', "aelig"},  {U'ß', "szlig"},  {U'Æ', "AElig"},  {U'Ç', "Ccedil"}, {U'Ð', "ETH"},    {U'Ø', "Oslash"},
    {U'Þ', "THORN"},  {U'ç', "ccedil"}, {U'ð', "eth"},    {U'ø', "oslash"}, {U'þ', "thorn"},  {U'©', "copy"},
    {U'®', "reg"},
}};

std::string MarkupEntity(char32_t code)
{
    switch (code) {
    case U'<': return "&lt;";
    case U'>': return "&gt;";
    case U'&': return "&amp;";
    case U'"': return "&quot;";
    // The soft hyphen 173 gets a name. 169 and 174 are left to the letter table as copy and reg,
    // and the rest of 161-191 become numeric references.
    case 173: return "&shy;";
    default: break;
    }
    if ((code >= 161 && code <= 172 && code != 169) || (code >= 175 && code <= 191))
        return "&#" + std::to_string(static_cast<unsigned>(code)) + ";";
    return {};
}

std::string LetterEntity(char32_t code)
{
    for (const TEntity& entity : LetterTable)
        if (entity.Code == code)
            return std::string("&") + entity.Name + ";";
    return {};
}

// Length of the UTF-8 sequence starting with lead (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead)
{
    // A lead byte of 0xF0-0xF7 starts four bytes, 0xE0-0xEF three and 0xC0-0xDF two. 0xF8 and
    // above, continuation bytes and ASCII each count as one byte.
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

char32_t CodeOf(std::string_view sequence)
{
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1)
        return lead;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three and 0x07 for
    // four. For example "é", stored as C3 A9, gives (0x03 << 6) | 0x29 = 233.
    char32_t code = lead & (0xFF >> (sequence.size() + 1));
    for (std::size_t i = 1; i < sequence.size(); ++i)
        code = (code << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return code;
}

} // namespace

// One character at a time: the tables never overlap and their entities hold
// only ASCII, so this gives what a markup pass followed by a letter pass gives.
std::string EncodeText(const std::string& Text, bool Markup, bool Letters)
{
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size();) {
        std::size_t length = std::min(SequenceLength(static_cast<unsigned char>(Text[i])), Text.size() - i);
        std::string_view sequence(Text.data() + i, length);
        // An invalid sequence moves on by one byte only, so the bytes after a broken lead are
        // looked at again as characters of their own.
        if (!rtl::IsValidUtf8(sequence)) {
            sequence = sequence.substr(0, 1);
            length = 1;
        }
        i += length;
        const char32_t code = CodeOf(sequence);
        std::string entity = Markup ? MarkupEntity(code) : std::string();
        if (entity.empty() && Letters)
            entity = LetterEntity(code);
        if (!entity.empty())
            out += entity;
        else if (rtl::FitsAnsi(sequence) || length == 1)
            out += rtl::Utf8ToAnsi(sequence);
        else
            out += "&#" + std::to_string(static_cast<unsigned>(code)) + ";";
    }
    return out;
}

} // namespace HTMLTools

THTML::THTML(const std::string& FileName) : fileName_(FileName)
{
    outFile_ = std::fopen(FileName.c_str(), "wb");
    if (!outFile_) {
        const int error = errno;
        throw EFCreateError(rtl::SaveErrorMessage(FileName, error), error);
    }
    // SameLine keeps a line break from coming before <HTML>, so the file starts with the tag. A
    // delta of 0 leaves the page's contents unindented under it.
    SameLine = true;
    OpenBlock("HTML", "", 0);
}

THTML::~THTML()
{
    try {
        Close();
    } catch (const Exception&) {
    }
}

void THTML::Close()
{
    if (!outFile_)
        return;
    try {
        while (!blocks_.empty())
            CloseBlock();
    } catch (...) {
        std::fclose(outFile_);
        outFile_ = nullptr;
        throw;
    }
    const bool closed = std::fclose(outFile_) == 0;
    if (!closed && errorCode_ == 0)
        errorCode_ = errno;
    outFile_ = nullptr;
    if (failed_ || !closed)
        throw EWriteError(rtl::SaveErrorMessage(fileName_, errorCode_), errorCode_);
}

void THTML::PutBytes(const std::string& Bytes)
{
    if (!outFile_)
        return;
    // Flushing after every write makes a full disk show up here rather than at fclose. failed_
    // also makes a later Close raise, even when the caller caught this error.
    if (std::fwrite(Bytes.data(), 1, Bytes.size(), outFile_) != Bytes.size() || std::fflush(outFile_) != 0) {
        failed_ = true;
        errorCode_ = errno;
        throw EWriteError(rtl::SaveErrorMessage(fileName_, errorCode_), errorCode_);
    }
}

// Neither entity table applies here, so tags and attributes keep their < > & and quotes as they
// are.
void THTML::Put(const std::string& Utf8) { PutBytes(HTMLTools::EncodeText(Utf8, false, false)); }

void THTML::WriteIndent()
{
    // No line break is written on the first write after SameLine or inside an inline run. A
    // negative Indent counts as 0.
    if (!SameLine && InlineDepth == 0)
        PutBytes("\r\n" + std::string(IndentWithSpaces ? static_cast<std::size_t>(std::max(Indent, 0)) : 0, ' '));
    SameLine = false;
}

void THTML::WriteTag(const std::string& Tag) { WriteTagWithAttributes(Tag, ""); }

void THTML::WriteTagWithAttributes(const std::string& Tag, const std::string& Attributes)
{
    WriteIndent();
    Put(Attributes.empty() ? "<" + Tag + ">" : "<" + Tag + " " + Attributes + ">");
}

void THTML::WriteCloseTag(const std::string& Tag)
{
    WriteIndent();
    Put("</" + Tag + ">");
}

void THTML::WriteMeta(const std::string& Name, const std::string& Content)
{
    WriteTagWithAttributes("META", "NAME=\"" + Name + "\" CONTENT=\"" + Content + "\"");
}

void THTML::OpenBody(const std::string& Background, TColor BG, TColor Text, TColor Link, TColor ALink, TColor VLink)
{
    OpenBlock("BODY",
              "BACKGROUND=\"" + Background + "\" BGCOLOR=\"" + ColorToHTML(BG) + "\" TEXT=\"" + ColorToHTML(Text) +
                  "\" LINK=\"" + ColorToHTML(Link) + "\" ALINK=\"" + ColorToHTML(ALink) + "\" VLINK=\"" +
                  ColorToHTML(VLink) + "\"",
              0);
}

void THTML::WriteLink(const std::string& Href, const std::string& Text)
{
    // The opening tag goes on the block's normal line. Raising InlineDepth afterwards keeps the
    // text and </A> on that same line, as in <A HREF="x">x</A>.
    OpenBlockAttr("A", "HREF=\"" + Href + "\"");
    ++InlineDepth;
    WriteText(Text.empty() ? Href : Text);
    CloseBlock();
    EndInline();
}

void THTML::WriteText(const std::string& Text)
{
    WriteIndent();
    PutBytes(HTMLTools::EncodeText(Text, ReplaceMarkup, ReplaceLetters));
}

void THTML::WriteTextLine(const std::string& Text)
{
    WriteText(Text);
    SameLine = true;
    WriteBR();
}

void THTML::WriteBR() { WriteTag("BR"); }

void THTML::SetSameLine() { SameLine = true; }

void THTML::BeginInline() { ++InlineDepth; }

void THTML::EndInline()
{
    if (InlineDepth > 0)
        --InlineDepth;
}

void THTML::OpenBlock(const std::string& Tag, const std::string& Attributes, std::int32_t Delta)
{
    // The block is pushed, then its tag is written, and only then does Indent grow. So the tag
    // stays at the outer level while its contents move in.
    blocks_.push_back({Tag, Delta});
    WriteTagWithAttributes(Tag, Attributes);
    Indent += Delta;
}

void THTML::OpenBlockAttr(const std::string& Tag, const std::string& Attributes)
{
    OpenBlock(Tag, Attributes, IndentStep);
}

void THTML::OpenBlockPlain(const std::string& Tag) { OpenBlock(Tag, "", IndentStep); }

void THTML::CloseBlock()
{
    if (blocks_.empty())
        throw EHTMLException(HTMLTools::NoBlockOpenText);
    const TBlockItem block = blocks_.back();
    blocks_.pop_back();
    // Indent shrinks before the closing tag is written, so it lines up with its opening tag. The
    // block is popped first, so a failed write still removes it.
    Indent -= block.IndentDelta;
    WriteCloseTag(block.TagName);
}
