/*
 * Builds the about box in code and, each time it is shown, fills its labels from the running
 * program's version block. GetVersionBlock reads the block and its translation list, and
 * ShowVersionOf takes the list's first entry. QueryVersionString then looks up each of the five
 * string values, first under that translation and then in the neutral tables of
 * FallbackLanguageIds, and copies each into a fixed buffer cut at a whole UTF-8 character. The two
 * buttons open the web page and a mailto address. FormFrameAboutBox is the one shared box, and the
 * destructor clears it.
 */
#include "UnitFrameAboutBox/UnitFrameAboutBox.h"

#include "ProgramSettings.h"
#include "platform/Shell.h"
#include "platform/SysUtils.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace vel {

// Null until the version command first makes the box, and null again once that box is destroyed.
TFormFrameAboutBox* FormFrameAboutBox = nullptr;

// Holds 45 entries, one for each place that FallbackLanguageCount declares, and they are searched
// in this order with code page 0.
const std::array<WORD, FallbackLanguageCount> FallbackLanguageIds = {
    0x0401, 0x0402, 0x0403, 0x0404, 0x0405, 0x0406, 0x0407, 0x0408, 0x0409, 0x040A, 0x040B, 0x040C,
    0x040D, 0x040E, 0x040F, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418,
    0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0804, 0x0807, 0x0809,
    0x080A, 0x080C, 0x0810, 0x0813, 0x0814, 0x0816, 0x081A, 0x0C0C, 0x100C,
};

namespace {

// A label or button of the box, placed and captioned.
template <class TControlKind>
TControlKind* Make(TFormFrameAboutBox* Box, const char* Name, int L, int T, int W, int H,
                   const char* Caption) {
    // The box is both owner and parent, so the control is placed on the box.
    auto* control = new TControlKind(Box);
    control->Name = Name;
    control->SetParent(Box);
    control->SetBounds(L, T, W, H);
    control->SetCaption(Caption);
    return control;
}

void SetFont(TControl* Control, const char* Face, int Height, TColor Color, TFontStyles Style) {
    TFont* f = Control->Font();
    f->SetCharset(SHIFTJIS_CHARSET);
    f->SetName(Face);
    // The height is passed in positive and stored negated, the same form the box's own font uses
    // with -12.
    f->SetHeight(-Height);
    f->SetColor(Color);
    f->SetStyle(Style);
}

} // namespace

TFormFrameAboutBox::TFormFrameAboutBox(TComponent* AOwner) : TForm(AOwner) {
    Name = "FormFrameAboutBox";
    SetCaption("バージョン情報");
    SetClientWidth(298);
    SetClientHeight(219);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetColor(clBtnFace);
    Font()->SetCharset(SHIFTJIS_CHARSET);
    Font()->SetName("ＭＳ Ｐゴシック");
    Font()->SetHeight(-12);
    Font()->SetColor(clWindowText);
    // Alpha blending at 255 leaves the box fully opaque.
    SetAlphaBlendValue(255);
    SetAlphaBlend(true);
    // Centred the first time it is shown, then where the user left it.
    SetPosition(TPosition::poScreenCenter);

    ProgramIcon = new TImage(this);
    ProgramIcon->Name = "ProgramIcon";
    ProgramIcon->SetParent(this);
    ProgramIcon->SetBounds(16, 16, 32, 32);
    ProgramIcon->SetPicture(ProgramIconPicture());

    ProductName = Make<TLabel>(this, "ProductName", 72, 8, 96, 13, "Product Name");
    SetFont(ProductName, "ＭＳ ゴシック", 13, clBlack, fsBold | fsUnderline);
    Version = Make<TLabel>(this, "Version", 72, 28, 39, 12, "Version");
    FileVersion = Make<TLabel>(this, "FileVersion", 72, 42, 58, 12, "FileVersion");
    Copyright = Make<TLabel>(this, "Copyright", 72, 58, 49, 12, "Copyright");

    OKButton = Make<TButton>(this, "OKButton", 216, 26, 65, 23, "OK");
    OKButton->SetDefault(true);
    OKButton->ModalResult = mrOk;
    // OK takes no tab stop, but as the default button with mrOk it closes the box with that result
    // when Enter is pressed.
    OKButton->SetTabStop(false);

    Label1 = Make<TLabel>(this, "Label1", 8, 86, 118, 12, "Vel-Soft ホームページ");
    SetFont(Label1, "ＭＳ Ｐゴシック", 12, clBlue, 0);
    // The caption stays empty here, and FormCreate fills it in with WebPageAddress.
    ButtonURL = Make<TButton>(this, "ButtonURL", 8, 104, 281, 17, "");
    ButtonURL->SetTabOrder(0);
    ButtonURL->OnClick = Bind(this, &TFormFrameAboutBox::ButtonURLClick);
    Label2 = Make<TLabel>(this, "Label2", 8, 128, 134, 12, "ご意見、ご希望、問合せは");
    SetFont(Label2, "ＭＳ Ｐゴシック", 12, clBlue, 0);
    ButtonMail = Make<TButton>(this, "ButtonMail", 8, 144, 281, 17, SupportMailAddress);
    ButtonMail->SetTabOrder(1);
    ButtonMail->OnClick = Bind(this, &TFormFrameAboutBox::ButtonMailClick);

    // AutoSize is turned off before the bounds are set, so the text keeps its fixed 281 × 25 area
    // and wraps inside it.
    Comments = new TLabel(this);
    Comments->Name = "Comments";
    Comments->SetParent(this);
    Comments->SetAutoSize(false);
    Comments->SetWordWrap(true);
    Comments->SetBounds(8, 176, 281, 25);
    Comments->SetCaption("Comments");

    SetActiveControl(OKButton);
    OnCreate = Bind(this, &TFormFrameAboutBox::FormCreate);
    OnShow = Bind(this, &TFormFrameAboutBox::FormShow);
}

TFormFrameAboutBox::~TFormFrameAboutBox() {
    // The pointer is cleared only when it names this box, so destroying any other instance leaves
    // it alone.
    if (FormFrameAboutBox == this) {
        FormFrameAboutBox = nullptr;
    }
}

void TFormFrameAboutBox::FormCreate(TObject* /*Sender*/) {
    ButtonURL->SetCaption(WebPageAddress);
}

void TFormFrameAboutBox::FormShow(TObject* /*Sender*/) {
    // The values are read again on every show, not once.
    ShowVersionOf(Application->ExeName());
}

void TFormFrameAboutBox::ShowVersionOf(const std::string& Path) {
    const void* translation = nullptr;
    UINT translationSize = 0;
    const TVersionBlock block = GetVersionBlock(Path, &translation, &translationSize);
    if (!block) {
        return;
    }
    // An empty translation list leaves only the neutral tables to search.
    std::optional<DWORD> first;
    // Only the first entry of the list is used, read as four little-endian bytes, so bytes 09 04
    // E4 04 give 0x04E40409.
    if (translationSize >= 4) {
        const auto* p = static_cast<const std::uint8_t*>(translation);
        first = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
                (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
    }
    // A value that no table has leaves its buffer empty, so its label shows only its prefix, such
    // as "Version ".
    TVersionValueBuffer comments;
    TVersionValueBuffer companyName;
    TVersionValueBuffer fileVersion;
    TVersionValueBuffer productName;
    TVersionValueBuffer productVersion;
    QueryVersionString(comments, block.get(), first, "Comments");
    QueryVersionString(companyName, block.get(), first, "CompanyName");
    QueryVersionString(fileVersion, block.get(), first, "FileVersion");
    QueryVersionString(productName, block.get(), first, "ProductName");
    QueryVersionString(productVersion, block.get(), first, "ProductVersion");
    ProductName->SetCaption(productName);
    Version->SetCaption(FormatS("Version %s", productVersion));
    FileVersion->SetCaption(FormatS("FileVersion %s", fileVersion));
    // The prefix and the maker are joined with an ideographic space (U+3000).
    Copyright->SetCaption(std::string("Copyright(c)\u3000") + companyName);
    Comments->SetCaption(comments);
}

void TFormFrameAboutBox::ButtonURLClick(TObject* /*Sender*/) {
    ShellExecuteA(GetDesktopWindow(), "open", WebPageAddress, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void TFormFrameAboutBox::ButtonMailClick(TObject* /*Sender*/) {
    // A null verb runs the default action for the mailto URL.
    const std::string address = MailToAddress(SupportMailAddress, "Vel動画フレーム");
    ShellExecuteA(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// ---- the version block --------------------------------------------------------

TVersionBlock GetVersionBlock(const std::string& Path, const void** Translation,
                              UINT* TranslationSize) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(Path.c_str(), &handle);
    // A size of zero means the file has no version block or could not be read.
    if (size == 0) {
        return nullptr;
    }
    // Allocating with nothrow turns a failure into an empty result instead of an exception.
    TVersionBlock block(new (std::nothrow) std::uint8_t[size]);
    if (!block) {
        return nullptr;
    }
    if (!GetFileVersionInfoA(Path.c_str(), handle, size, block.get())) {
        return nullptr;
    }
    void* list = nullptr;
    UINT length = 0;
    // A block that has no translation list is freed here, and the call returns empty just as it
    // does for a file with no block.
    if (!VerQueryValueA(block.get(), "\\VarFileInfo\\Translation", &list, &length)) {
        return nullptr;
    }
    *Translation = list;
    *TranslationSize = length;
    return block;
}

std::string VersionStringPath(WORD Language, WORD CodePage, const std::string& Name) {
    // The key holds eight hexadecimal digits and a NUL, so language 0x0409 with code page 0x04B0
    // gives "040904b0".
    char key[9];
    std::snprintf(key, sizeof key, "%04x%04x", static_cast<unsigned>(Language),
                  static_cast<unsigned>(CodePage));
    return std::string("\\StringFileInfo\\") + key + "\\" + Name;
}

namespace {

void CopyValue(TVersionValueBuffer& Buffer, const char* Text, std::size_t Length) {
    // At most 99 bytes are copied, which keeps one byte for the NUL.
    std::size_t n = std::min(Length, VersionValueBufferSize - 1);
    // For example, with a 3-byte character at offsets 98 to 100 and n = 99, Text[99] is a
    // continuation byte, so n drops to 98 and the copy ends before that character's lead byte.
    if (n < Length) {
        // Never end inside a character: drop the continuation bytes and their lead.
        while (n > 0 && (static_cast<unsigned char>(Text[n]) & 0xC0) == 0x80) {
            --n;
        }
    }
    std::memcpy(Buffer, Text, n);
    Buffer[n] = '\0';
}

} // namespace

void CopyVersionValue(TVersionValueBuffer& Buffer, const char* Text) {
    // Text must be NUL-terminated, because its length comes from strlen.
    CopyValue(Buffer, Text, std::strlen(Text));
}

int QueryVersionString(TVersionValueBuffer& Buffer, const void* Block,
                       std::optional<DWORD> Translation, const std::string& Name) {
    auto lookup = [&](WORD Language, WORD CodePage) {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(Block, VersionStringPath(Language, CodePage, Name).c_str(), &value,
                            &length)) {
            return false;
        }
        // Length bounds the value even when it is data rather than text.
        const auto* text = static_cast<const char*>(value);
        // strnlen stops at the first NUL within length, so a length that counts a trailing NUL
        // does not copy that NUL.
        CopyValue(Buffer, text, strnlen(text, length));
        return true;
    };
    // With 0x04E40409, the lookup tries language 0x0409 and code page 0x04E4.
    if (Translation &&
        lookup(static_cast<WORD>(*Translation & 0xFFFF), static_cast<WORD>(*Translation >> 16))) {
        return 1;
    }
    for (const WORD language : FallbackLanguageIds) {
        // The first neutral table that holds the name wins, and the tables after it are not
        // searched.
        if (lookup(language, 0)) {
            return 1;
        }
    }
    // A failed lookup never writes to the buffer, so the buffer is emptied here.
    Buffer[0] = '\0';
    return 0;
}

std::string MailToAddress(const std::string& Address, const std::string& Subject) {
    // Only the RFC 3986 unreserved characters are kept, and every other byte becomes %XX in
    // uppercase hexadecimal, so a space becomes "%20". The address itself is not encoded.
    static const char* const Hex = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : Subject) {
        const auto b = static_cast<unsigned char>(c);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                                (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' ||
                                b == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Hex[b >> 4];
            encoded += Hex[b & 0x0F];
        }
    }
    return "mailto:" + Address + "?subject=" + encoded;
}

TPicture ProgramIconPicture() {
    // A black frame with its see-through hole and the hole's title strip.
    TPicture p;
    p.Width = 32;
    p.Height = 28;
    // Pixels are stored row by row, and pixel (x, y) sits at y × Width + x.
    p.Pixels.assign(static_cast<std::size_t>(p.Width) * p.Height, clBlack);
    // Rows 6 to 21 and columns 5 to 26 make up a 22 × 16 hole, and its top three rows (6 to 8) are
    // the navy title strip.
    for (int y = 6; y < 22; ++y) {
        for (int x = 5; x < 27; ++x) {
            const TColor c = y < 9 ? clNavy : 0xF0C890; // a light sky blue
            p.Pixels[(static_cast<std::size_t>(y) * p.Width) + x] = c;
        }
    }
    return p;
}

} // namespace vel
