// Folding ASCII case in whole names.
#include "platform/AsciiCase.h"

namespace vel {

// Each byte is folded on its own, so a UTF-8 multi-byte character passes through unchanged.
std::string AsciiUpper(std::string_view S) {
    std::string upper(S);
    for (char& c : upper) {
        c = AsciiUpper(c);
    }
    return upper;
}

std::string AsciiLower(std::string_view S) {
    std::string lower(S);
    for (char& c : lower) {
        c = AsciiLower(c);
    }
    return lower;
}

// Sizes are compared first, so names of different byte length never match; then each byte is
// upper-folded, so "a.ini" and "A.INI" match while bytes outside A-Z and a-z must be equal.
bool SameIgnoringAsciiCase(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) {
        return false;
    }
    for (std::size_t i = 0; i < A.size(); ++i) {
        if (AsciiUpper(A[i]) != AsciiUpper(B[i])) {
            return false;
        }
    }
    return true;
}

bool StartsIgnoringAsciiCase(std::string_view S, std::string_view Prefix) {
    // An empty Prefix matches every S.
    return S.size() >= Prefix.size() && SameIgnoringAsciiCase(S.substr(0, Prefix.size()), Prefix);
}

} // namespace vel
