// Build tool: turns the version description into a C++ source that puts the
// version block into its own section of the program file.
// Usage: velframe_mkversion DESCRIPTION OUTPUT.cpp
#include "platform/Version.h"
#include "platform/posix/ElfSection.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DESCRIPTION OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto description = vel::ParseVersionDescription(text.str(), &error);
    if (!description) {
        std::fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> block = vel::BuildVersionBlock(*description);
    if (block.size() > 0xFFFF) {
        std::fprintf(stderr, "%s: the version block is larger than 64 KiB\n", argv[1]);
        return 1;
    }
    std::ostringstream out;
    out << "// Generated from " << argv[1] << " by velframe_mkversion; do not edit.\n"
        << "#include <cstdint>\n\n"
        << "// The program's version block, read back from the file by the about box.\n"
        << "extern const std::uint8_t VelFrameVersionBlock[" << block.size() << "];\n"
        << "[[gnu::used, gnu::aligned(4), gnu::section(\"" << vel::VersionSectionName
        << "\")]] const std::uint8_t VelFrameVersionBlock[" << block.size() << "] = {";
    for (std::size_t i = 0; i < block.size(); ++i) {
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(block[i]) << ",";
    }
    out << "\n};\n";
    // Leave an unchanged file alone so that nothing is rebuilt for nothing.
    std::ifstream old(argv[2], std::ios::binary);
    std::stringstream oldText;
    oldText << old.rdbuf();
    if (old && oldText.str() == out.str()) {
        return 0;
    }
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    return file ? 0 : 1;
}
