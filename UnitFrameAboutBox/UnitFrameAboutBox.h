// The about box: the program's name, versions, maker and description, as the
// program file's own version block gives them, and links to the maker's web
// page and the support address.
#pragma once

#include "platform/Forms.h"
#include "platform/Version.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace vel {

class TFormFrameAboutBox : public TForm {
public:
    explicit TFormFrameAboutBox(TComponent* AOwner);
    // Clears FormFrameAboutBox when it is this box, so the version command
    // makes a new one rather than showing a destroyed one.
    ~TFormFrameAboutBox() override;

    TImage* ProgramIcon;
    TLabel* ProductName;
    TLabel* Version;
    TLabel* FileVersion;
    TLabel* Copyright;
    TButton* OKButton;
    TLabel* Label1;
    TButton* ButtonURL;
    TLabel* Label2;
    TButton* ButtonMail;
    TLabel* Comments;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void ButtonURLClick(TObject* Sender);
    void ButtonMailClick(TObject* Sender);

    // Fills the five version labels from the version block of a program file;
    // leaves them as they are when the file has none or no translation list.
    void ShowVersionOf(const std::string& Path);
};

extern TFormFrameAboutBox* FormFrameAboutBox;

// The languages whose neutral string tables (code page 0) are searched, in
// order, for a value missing from the table of the block's translation.
inline constexpr std::size_t FallbackLanguageCount = 45;
extern const std::array<WORD, FallbackLanguageCount> FallbackLanguageIds;

// A file's version block, owned by the caller.
using TVersionBlock = std::unique_ptr<std::uint8_t[]>;
// Reads the version block of the file at Path. On success Translation points
// at its translation list inside the block and TranslationSize gives the
// list's size in bytes; empty when the file has no block or the block no list.
[[nodiscard]] TVersionBlock GetVersionBlock(const std::string& Path, const void** Translation,
                                            UINT* TranslationSize);

// Each value is fetched into a buffer of its own: 99 bytes of text and a NUL.
inline constexpr std::size_t VersionValueBufferSize = 100;
using TVersionValueBuffer = char[VersionValueBufferSize];

// The lookup path of a string value: "\StringFileInfo\llllcccc\Name" in lowercase hexadecimal.
[[nodiscard]] std::string VersionStringPath(WORD Language, WORD CodePage, const std::string& Name);
// Copies Text into Buffer; text longer than 99 bytes is cut at the last whole
// UTF-8 character that fits.
void CopyVersionValue(TVersionValueBuffer& Buffer, const char* Text);
// Looks a string value up under the translation (language in the low 16 bits,
// code page in the high), then in the neutral tables of FallbackLanguageIds;
// with no translation, in the neutral tables only. 1 when found, else 0 with
// Buffer empty.
int QueryVersionString(TVersionValueBuffer& Buffer, const void* Block,
                       std::optional<DWORD> Translation, const std::string& Name);

// A "mailto:" address with a subject; the subject's UTF-8 bytes are
// percent-encoded so that the address is a valid URL.
[[nodiscard]] std::string MailToAddress(const std::string& Address, const std::string& Subject);

// The program's icon: a placeholder drawn in code, 32 × 28 pixels.
[[nodiscard]] TPicture ProgramIconPicture();

} // namespace vel
