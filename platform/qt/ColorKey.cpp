#include "platform/qt/ColorKey.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <list>
#include <tuple>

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

CaptionMask RenderMask(const QString& Text, const QFont& Font) {
    const QFontMetrics fm(Font);
    CaptionMask mask;
    mask.Box = QSize(fm.horizontalAdvance(Text), fm.height());
    // Glyphs may reach past the advance box: render into the union of both.
    const QRect box(0, -fm.ascent(), mask.Box.width(), mask.Box.height());
    const QRect area = box.united(fm.boundingRect(Text)).adjusted(-2, -2, 2, 2);
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(Font);
        p.setPen(Qt::black);
        p.drawText(-area.left(), -area.top(), Text);
    }
    // Every touched pixel counts as painted.
    QImage bits(area.size(), QImage::Format_MonoLSB);
    bits.fill(0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 0) {
                bits.setPixel(x, y, 1);
            }
        }
    }
    mask.Glyphs =
        QRegion(QBitmap::fromImage(bits)).translated(area.left(), area.top() + fm.ascent());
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

void AddControl(const TWindowRecord& r, QPoint Origin, const QRect& Clip, QRegion& Out, QRgb Key) {
    if (!r.Visible) {
        return;
    }
    const QRect rect = QRect(Origin, QSize(r.Width, r.Height)) & Clip;
    if (rect.isEmpty()) {
        return;
    }
    const bool backIsKey = IsKey(r.Color, Key);
    if (backIsKey) {
        Out -= rect;
    } else {
        Out += rect;
    }
    if (!r.Caption.empty()) {
        const bool textIsKey = IsKey(r.Font.Color(), Key);
        if (textIsKey != backIsKey) {
            const CaptionMask& mask = CaptionMaskFor(r.Caption, r.Font);
            const QRegion glyphs =
                mask.Glyphs.translated(Origin + CaptionOrigin(r.Width, r.Height, mask.Box)) & rect;
            if (textIsKey) {
                Out -= glyphs;
            } else {
                Out += glyphs;
            }
        }
    }
    for (const TControl* child : r.Children) {
        const TWindowRecord& c = *child->Record();
        AddControl(c, Origin + QPoint(c.Left, c.Top), rect, Out, Key);
    }
}

} // namespace

QRegion ComputeColorKeyRegion(const TWindowRecord& Form) {
    const QRgb key = ToQColor(Form.ColorKey).rgb() & 0xFFFFFFU;
    const QRect client(QPoint(0, 0), Form.Widget->size());
    QRegion out;
    if (!IsKey(Form.Color, key)) {
        out = client;
    }
    for (const TControl* child : Form.Children) {
        const TWindowRecord& c = *child->Record();
        AddControl(c, QPoint(c.Left, c.Top), client, out, key);
    }
    return out;
}

} // namespace vel
