// Components and fonts: ownership and the font's values, the same for every back end.
#include "platform/Controls.h"

#include <algorithm>
#include <cstdlib>

namespace vel {

// The new component joins its owner's list as it is built, so the owner's destruction frees it.
TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
    if (FOwner != nullptr) {
        FOwner->FComponents.push_back(this);
    }
}

TComponent::~TComponent() {
    // Owned components are freed before this one leaves its owner's list, and each child's own
    // destructor erases it from FComponents.
    DestroyComponents();
    if (FOwner != nullptr) {
        auto& list = FOwner->FComponents;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        // Each child's destructor shrinks FComponents, so the loop ends once every child is gone,
        // the last created freed first.
        delete FComponents.back(); // removes itself from the list
    }
}

namespace {

// Multiplies and divides, rounding half away from zero.
std::int32_t MulDivRounded(std::int32_t A, std::int32_t B, std::int32_t C) {
    const std::int64_t p = static_cast<std::int64_t>(A) * B;
    // Doubling |p| and adding |C| before dividing by 2|C| rounds half up in magnitude, and the
    // sign is then restored: A=11, B=72, C=96 gives p=792 and q=(1584+96)/192=8, as 8.25 rounds to
    // 8.
    const std::int64_t q = (std::llabs(p) * 2 + std::llabs(C)) / (2 * std::llabs(C));
    return static_cast<std::int32_t>((p < 0) != (C < 0) ? -q : q);
}

constexpr std::int32_t DesignPixelsPerInch = 96;

} // namespace

std::int32_t TFont::Size() const {
    // A character height and a cell height convert alike: the default -11 gives 11*72/96 = 8.25,
    // so 8 points.
    return MulDivRounded(FHeight < 0 ? -FHeight : FHeight, 72, DesignPixelsPerInch);
}

void TFont::SetName(const std::string& Value) {
    if (FName != Value) {
        FName = Value;
        Changed();
    }
}
void TFont::SetCharset(std::uint8_t Value) {
    if (FCharset != Value) {
        FCharset = Value;
        Changed();
    }
}
void TFont::SetColor(TColor Value) {
    if (FColor != Value) {
        FColor = Value;
        Changed();
    }
}
void TFont::SetHeight(std::int32_t Value) {
    if (FHeight != Value) {
        FHeight = Value;
        Changed();
    }
}
void TFont::SetSize(std::int32_t Value) {
    // Points become a negative character height: 8 gives 8*96/72 = 10.67, rounded to 11 and stored
    // as -11, the default, so Size() gives 8 again.
    SetHeight(-MulDivRounded(Value, DesignPixelsPerInch, 72));
}
void TFont::SetStyle(TFontStyles Value) {
    if (FStyle != Value) {
        FStyle = Value;
        Changed();
    }
}
void TFont::Assign(const TFont& Source) {
    // All five fields are copied before one Changed call, and nothing is raised when the fonts are
    // already equal.
    if (!(*this == Source)) {
        FName = Source.FName;
        FCharset = Source.FCharset;
        FColor = Source.FColor;
        FHeight = Source.FHeight;
        FStyle = Source.FStyle;
        Changed();
    }
}
void TFont::Changed() {
    if (OnChange) {
        OnChange();
    }
}

} // namespace vel
