#include "platform/qt/ColorKey.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <list>
#include <tuple>
#include <vector>

namespace vel {

namespace {

QStringList FamiliesFor(const std::string& Name) {
    // The faces the program names, and the closest free ones where they are missing.
    if (Name == "ＭＳ Ｐゴシック") {
        return {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                QStringLiteral("IPAGothic")};
    }
    if (Name == "ＭＳ ゴシック") {
        return {QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"),
                QStringLiteral("IPAPGothic")};
    }
    if (Name == "Tahoma") {
        return {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                QStringLiteral("IPAPGothic")};
    }
    return {QString::fromStdString(Name), QStringLiteral("IPAPGothic")};
}

// Pixel size of the system default font, used for a font height of 0.
constexpr int DefaultPixelSize = 12;

using MaskKey = std::tuple<std::string, std::string, std::int32_t, TFontStyles>;

struct CacheEntry {
    MaskKey Key;
    CaptionMask Mask;
};

// The painted pixels of a one-bit image as a region: runs of set bits, rows
// with the same runs merged into one band, so that large type gives few
// rectangles.
QRegion RegionOfBits(const QImage& Bits) {
    std::vector<QRect> rects;
    int bandStart = 0; // first rectangle of the previous row's band
    int bandCount = 0; // its number of rectangles
    bool bandOpen = false;
    const int w = Bits.width();
    for (int y = 0; y < Bits.height(); ++y) {
        const uchar* row = Bits.constScanLine(y);
        const int rowStart = static_cast<int>(rects.size());
        int x = 0;
        while (x < w) {
            const uchar byte = row[x >> 3];
            if ((x & 7) == 0 && byte == 0) {
                x += 8; // a clear byte
                continue;
            }
            if (((byte >> (x & 7)) & 1U) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w) {
                const uchar b = row[x >> 3];
                if ((x & 7) == 0 && b == 0xFF) {
                    x += 8; // a full byte
                    continue;
                }
                if (((b >> (x & 7)) & 1U) == 0) {
                    break;
                }
                ++x;
            }
            rects.emplace_back(start, y, std::min(x, w) - start, 1);
        }
        const int count = static_cast<int>(rects.size()) - rowStart;
        if (bandOpen && count == bandCount && count > 0 &&
            std::equal(rects.begin() + rowStart, rects.end(), rects.begin() + bandStart,
                       [](const QRect& a, const QRect& b) {
                           return a.left() == b.left() && a.right() == b.right();
                       })) {
            for (int i = 0; i < count; ++i) {
                rects[static_cast<std::size_t>(bandStart) + static_cast<std::size_t>(i)].setBottom(
                    y);
            }
            rects.resize(static_cast<std::size_t>(rowStart));
            continue;
        }
        bandOpen = count > 0;
        bandStart = rowStart;
        bandCount = count;
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

CaptionMask RenderMask(const QString& Text, const QFont& Font) {
    const QFontMetrics fm(Font);
    CaptionMask mask;
    mask.Box = QSize(fm.horizontalAdvance(Text), fm.height());
    // Glyphs may reach past the advance box: render into the union of both.
    const QRect box(0, -fm.ascent(), mask.Box.width(), mask.Box.height());
    const QRect area = box.united(fm.boundingRect(Text)).adjusted(-2, -2, 2, 2);
    // One bit a pixel: every touched pixel counts as painted.
    QImage bits(area.size(), QImage::Format_MonoLSB);
    bits.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    bits.fill(0);
    {
        QPainter p(&bits);
        p.setFont(Font);
        p.setPen(QColor(255, 255, 255));
        p.drawText(-area.left(), -area.top(), Text);
    }
    mask.Glyphs = RegionOfBits(bits).translated(area.left(), area.top() + fm.ascent());
    static std::uint64_t lastId = 0;
    mask.Id = ++lastId;
    return mask;
}

} // namespace

QFont ToQFont(const TFont& Font) {
    QFont f;
    f.setFamilies(FamiliesFor(Font.Name()));
    const std::int32_t h = Font.Height();
    f.setPixelSize(h < 0 ? -h : (h > 0 ? h : DefaultPixelSize));
    f.setBold((Font.Style() & fsBold) != 0);
    f.setItalic((Font.Style() & fsItalic) != 0);
    f.setUnderline((Font.Style() & fsUnderline) != 0);
    f.setStrikeOut((Font.Style() & fsStrikeOut) != 0);
    f.setStyleStrategy(QFont::NoAntialias);
    // Whole-pixel advances: type drawn without antialiasing at fractional pen
    // positions lands on the pixel grid unevenly, so that letters of one word
    // stand in uneven pairs (a half-width face at 13 pixels advances 6.5).
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

const CaptionMask& CaptionMaskFor(const std::string& Text, const TFont& Font) {
    // A few recent masks: a drag changes the caption's font every few pixels
    // of height, and moving the hole reuses the same mask.
    static std::list<CacheEntry> cache;
    constexpr std::size_t Capacity = 8;
    MaskKey key{Text, Font.Name(), Font.Height(), Font.Style()};
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->Key == key) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().Mask;
        }
    }
    QString text = QString::fromStdString(Text);
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    cache.push_front(CacheEntry{std::move(key), RenderMask(text, ToQFont(Font))});
    if (cache.size() > Capacity) {
        cache.pop_back();
    }
    return cache.front().Mask;
}

QPoint CaptionOrigin(int W, int H, QSize Box) {
    return {(W - Box.width()) / 2, (H - Box.height()) / 2};
}

namespace {

bool IsKey(TColor Color, QRgb Key) {
    return (ToQColor(Color).rgb() & 0xFFFFFFU) == Key;
}

// The steps of a shape in painting order. Areas painted one after another
// with the same effect are gathered into one step.
class PlanBuilder {
public:
    explicit PlanBuilder(ShapePlan& Plan) : FPlan(Plan) {}

    void Area(const QRect& Rect, bool Painted) {
        auto& steps = FPlan.Steps;
        if (steps.empty() || steps.back().IsCaption || steps.back().Painted != Painted) {
            steps.push_back(ShapeStep{Painted, QRegion(Rect), false, {}, {}, {}});
        } else {
            steps.back().Area += Rect;
        }
    }

    void Caption(const CaptionMask& Mask, QPoint Offset, const QRect& Clip, bool Painted) {
        FPlan.Steps.push_back(ShapeStep{Painted, {}, true, Mask, Offset, Clip});
    }

private:
    ShapePlan& FPlan;
};

void AddControl(const TWindowRecord& r, QPoint Origin, const QRect& Clip, PlanBuilder& Out,
                QRgb Key) {
    if (!r.Visible) {
        return;
    }
    const QRect rect = QRect(Origin, QSize(r.Width, r.Height)) & Clip;
    if (rect.isEmpty()) {
        return;
    }
    const bool backIsKey = IsKey(r.Color, Key);
    Out.Area(rect, !backIsKey);
    if (!r.Caption.empty()) {
        const bool textIsKey = IsKey(r.Font.Color(), Key);
        if (textIsKey != backIsKey) {
            const CaptionMask& mask = CaptionMaskFor(r.Caption, r.Font);
            Out.Caption(mask, Origin + CaptionOrigin(r.Width, r.Height, mask.Box), rect,
                        !textIsKey);
        }
    }
    for (const TControl* child : r.Children) {
        const TWindowRecord& c = *child->Record();
        AddControl(c, Origin + QPoint(c.Left, c.Top), rect, Out, Key);
    }
}

// A region built step by step. Runs of additions (or of removals) are united
// smallest first, so that a large caption meets the rest of the region once
// rather than once for every control painted after it.
class RegionBuilder {
public:
    explicit RegionBuilder(QRegion Base) : FOut(std::move(Base)) {}

    void Paint(QRegion Part, bool Painted) {
        if (Painted != FPainted) {
            Flush();
            FPainted = Painted;
        }
        FPending.push_back(std::move(Part));
    }

    QRegion Take() {
        Flush();
        return std::move(FOut);
    }

private:
    void Flush() {
        if (FPending.empty()) {
            return;
        }
        std::stable_sort(FPending.begin(), FPending.end(), [](const QRegion& a, const QRegion& b) {
            return a.rectCount() < b.rectCount();
        });
        QRegion group;
        for (const QRegion& part : FPending) {
            group += part;
        }
        FPending.clear();
        if (FPainted) {
            FOut += group;
        } else {
            FOut -= group;
        }
    }

    QRegion FOut;
    std::vector<QRegion> FPending;
    bool FPainted = true;
};

} // namespace

ShapePlan ColorKeyShapePlan(const TWindowRecord& Form) {
    const QRgb key = ToQColor(Form.ColorKey).rgb() & 0xFFFFFFU;
    ShapePlan plan;
    plan.Client = QRect(QPoint(0, 0), Form.Widget->size());
    plan.StartFull = !IsKey(Form.Color, key);
    PlanBuilder out(plan);
    for (const TControl* child : Form.Children) {
        const TWindowRecord& c = *child->Record();
        AddControl(c, QPoint(c.Left, c.Top), plan.Client, out, key);
    }
    return plan;
}

QRegion RegionOfPlan(const ShapePlan& Plan) {
    RegionBuilder out(Plan.StartFull ? QRegion(Plan.Client) : QRegion());
    for (const ShapeStep& step : Plan.Steps) {
        if (!step.IsCaption) {
            out.Paint(step.Area, step.Painted);
            continue;
        }
        QRegion glyphs = step.Mask.Glyphs.translated(step.Offset);
        if (!step.Clip.contains(glyphs.boundingRect())) {
            glyphs &= step.Clip;
        }
        out.Paint(std::move(glyphs), step.Painted);
    }
    return out.Take();
}

QRegion ComputeColorKeyRegion(const TWindowRecord& Form) {
    return RegionOfPlan(ColorKeyShapePlan(Form));
}

} // namespace vel
