// Fuzzes the version-block reader: the ELF section search and the block's
// lookups, as the about box makes them. Nothing may crash or read outside
// the input. A good starting corpus is the program's own block:
//   objcopy -O binary --only-section=.velframe.version build/dev/velframe corpus/own
#include "platform/Version.h"
#include "platform/posix/ElfSection.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace vel;

namespace {

const char* const Paths[] = {
    "\\",
    "\\VarFileInfo\\Translation",
    "\\StringFileInfo\\041103a4\\ProductName",
    "\\StringFileInfo\\041103A4\\Comments",
    "\\StringFileInfo\\04070000\\CompanyName",
    "\\StringFileInfo",
    "\\StringFileInfo\\\\x",
};

void Lookups(const std::uint8_t* Data, std::size_t Size) {
    // The block as the reader finds it in a section: only Size bytes exist.
    const auto length = VersionBlockLength(Data, Size);
    for (const char* path : Paths) {
        if (const auto v = FindVersionValue(Data, Size, path)) {
            if (v->Offset > Size || v->Size > Size - v->Offset) {
                __builtin_trap();
            }
            if (v->Text) {
                (void)Utf16ToUtf8(Data + v->Offset, v->Size);
            }
        }
    }
    if (!length) {
        return;
    }
    // The block in a buffer laid out as GetFileVersionInfoA leaves it.
    const std::size_t room = ((*length + 3) & ~std::size_t{3}) * 3 + 4;
    std::vector<std::uint8_t> buffer(room, 0);
    std::memcpy(buffer.data(), Data, *length);
    for (const char* path : Paths) {
        void* value = nullptr;
        UINT len = 0;
        if (VerQueryValueA(buffer.data(), path, &value, &len) != 0) {
            const auto* p = static_cast<const std::uint8_t*>(value);
            if (p < buffer.data() || p + len > buffer.data() + buffer.size()) {
                __builtin_trap();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    // A copy of exactly Size bytes, so that the sanitizer sees any read past them.
    std::vector<std::uint8_t> input(Data, Data + Size);
    Lookups(input.data(), input.size());
    // The same bytes as a whole program file.
    const TReadAt read = [&input](std::uint64_t Offset, void* Out, std::size_t N) {
        if (Offset > input.size() || N > input.size() - Offset) {
            return false;
        }
        std::memcpy(Out, input.data() + Offset, N);
        return true;
    };
    if (const auto section = FindElfSection(read, input.size(), VersionSectionName)) {
        Lookups(section->data(), section->size());
    }
    return 0;
}
