// The screen beneath a form, read from the screen's device context: each
// sampled row is copied (layered windows included, as the screen shows them)
// and every StepX-th pixel of it kept, so what is copied grows with the
// sampled rows, not with the whole area.
#include "platform/ScreenCapture.h"
#include "platform/win32/Record.h"

namespace vel {

struct TScreenReaderRecord {
    POINT Origin{}; // the client area's top left on the screen
    bool Valid = false;
};

TScreenReader::TScreenReader(const TForm& Form) : d(std::make_unique<TScreenReaderRecord>()) {
    ::HWND w = Form.Record()->Wnd;
    if (w != nullptr && ::ClientToScreen(w, &d->Origin)) {
        d->Valid = true;
    }
}

TScreenReader::~TScreenReader() = default;

bool TScreenReader::CanRead() const {
    return d->Valid;
}

namespace {

// A device-independent bitmap of one row, 32 bits a pixel.
struct TRowBitmap {
    HDC Dc = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ Old = nullptr;
    std::uint32_t* Bits = nullptr;

    TRowBitmap(HDC Screen, int Width) : Dc(CreateCompatibleDC(Screen)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = Width;
        info.bmiHeader.biHeight = -1;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        Bitmap = CreateDIBSection(Dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        Bits = static_cast<std::uint32_t*>(bits);
        if (Bitmap != nullptr) {
            Old = SelectObject(Dc, Bitmap);
        }
    }
    ~TRowBitmap() {
        if (Old != nullptr) {
            SelectObject(Dc, Old);
        }
        if (Bitmap != nullptr) {
            DeleteObject(Bitmap);
        }
        DeleteDC(Dc);
    }
    TRowBitmap(const TRowBitmap&) = delete;
    TRowBitmap& operator=(const TRowBitmap&) = delete;
};

} // namespace

bool TScreenReader::ReadGrid(const TSampleGrid& Grid, std::vector<std::uint32_t>& Pixels) {
    const int w = Grid.Columns;
    const int h = Grid.Rows;
    const int rowWidth = (w - 1) * Grid.StepX + 1;
    HDC screen = GetDC(nullptr);
    bool ok = true;
    {
        TRowBitmap row(screen, rowWidth);
        ok = row.Bits != nullptr;
        Pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        const int x0 = d->Origin.x + Grid.First.X;
        const int y0 = d->Origin.y + Grid.First.Y;
        for (int j = 0; ok && j < h; ++j) {
            ok = BitBlt(row.Dc, 0, 0, rowWidth, 1, screen, x0, y0 + j * Grid.StepY,
                        SRCCOPY | CAPTUREBLT) != 0;
            GdiFlush();
            for (int i = 0; ok && i < w; ++i) {
                Pixels[static_cast<std::size_t>(j) * w + i] =
                    row.Bits[static_cast<std::size_t>(i) * Grid.StepX] & 0xFFFFFFU;
            }
        }
    }
    ReleaseDC(nullptr, screen);
    if (!ok) {
        Pixels.clear();
    }
    return ok;
}

} // namespace vel
