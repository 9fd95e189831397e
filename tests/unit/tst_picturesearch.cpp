// Finding the playing picture in synthetic looks at a client area: moving
// areas on still backgrounds, bars, noise, a second smaller moving area.
#include "fit/PictureSearch.h"

#include <QtTest>

#include <random>

using namespace vel::fit;

Q_DECLARE_METATYPE(vel::fit::TArea)
Q_DECLARE_METATYPE(vel::fit::TPictureStatus)
Q_DECLARE_METATYPE(std::vector<vel::fit::TArea>)

namespace QTest {
template <> inline char* toString(const TArea& A) {
    return qstrdup(QString("(%1, %2)-(%3, %4)")
                       .arg(A.Left)
                       .arg(A.Top)
                       .arg(A.Right)
                       .arg(A.Bottom)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

namespace {

// What lies beneath the frame: a still background (a soft pattern, or black
// for bars), areas whose every pixel changes from frame to frame, and noise of
// up to NoiseAmplitude in every channel, new in every frame.
struct TScene {
    std::int32_t Width = 320;
    std::int32_t Height = 240;
    bool BlackBackground = false;
    std::vector<TArea> Moving;
    int NoiseAmplitude = 0;
};

std::uint32_t Rgb(int R, int G, int B) {
    const auto clamp = [](int V) { return static_cast<std::uint32_t>(std::clamp(V, 0, 255)); };
    return clamp(R) << 16 | clamp(G) << 8 | clamp(B);
}

bool Inside(const TArea& A, int X, int Y) {
    return X >= A.Left && X < A.Right && Y >= A.Top && Y < A.Bottom;
}

// The scene's pixel at (X, Y) in frame T, without noise.
std::uint32_t Pixel(const TScene& Scene, int X, int Y, int T) {
    for (const TArea& m : Scene.Moving) {
        if (Inside(m, X, Y)) {
            // A pattern that moves by 40 levels a frame.
            return Rgb((X * 7 + T * 40) % 256, (Y * 5 + T * 40 + 80) % 256,
                       (X + Y + T * 40 + 160) % 256);
        }
    }
    return Scene.BlackBackground ? 0 : Rgb(60 + (X / 8) % 40, 90 + (Y / 8) % 40, 120);
}

std::uint32_t WithNoise(std::uint32_t P, int R, int G, int B) {
    return Rgb(static_cast<int>(P >> 16 & 0xFF) + R, static_cast<int>(P >> 8 & 0xFF) + G,
               static_cast<int>(P & 0xFF) + B);
}

TImage Frame(const TScene& Scene, int T, std::mt19937& Random) {
    TImage image{Scene.Width, Scene.Height, {}};
    image.Pixels.reserve(static_cast<std::size_t>(Scene.Width) * Scene.Height);
    std::uniform_int_distribution<int> noise(-Scene.NoiseAmplitude, Scene.NoiseAmplitude);
    for (int y = 0; y < Scene.Height; ++y) {
        for (int x = 0; x < Scene.Width; ++x) {
            std::uint32_t p = Pixel(Scene, x, y, T);
            if (Scene.NoiseAmplitude > 0) {
                p = WithNoise(p, noise(Random), noise(Random), noise(Random));
            }
            image.Pixels.push_back(p);
        }
    }
    return image;
}

// The scene read through a sampling at time T, without making the whole frame.
TImage Read(const TScene& Scene, const TSampling& S, int T) {
    TImage image{S.Columns(), S.Rows(), {}};
    for (int j = 0; j < S.Rows(); ++j) {
        for (int i = 0; i < S.Columns(); ++i) {
            image.Pixels.push_back(Pixel(Scene, S.ClientX(i), S.ClientY(j), T));
        }
    }
    return image;
}

std::vector<TTimedImage> Frames(const TScene& Scene, int Count = 6) {
    std::mt19937 random(7);
    std::vector<TTimedImage> frames;
    for (int t = 0; t < Count; ++t) {
        frames.push_back({Frame(Scene, t, random), t * 80});
    }
    return frames;
}

// Pixels a staged search asks to read, in all.
std::int64_t PixelsRead(TPictureSearch& Search, const TScene& Scene) {
    std::int64_t read = 0;
    for (int t = 0; !Search.Done() && t < 100; ++t) {
        std::vector<TImage> images;
        for (const TSampling& s : Search.NextRead()) {
            images.push_back(Read(Scene, s, t));
            read += static_cast<std::int64_t>(s.Columns()) * s.Rows();
        }
        Search.Take(std::move(images), t * 80);
    }
    return read;
}

} // namespace

class TestPictureSearch : public QObject {
    Q_OBJECT

private slots:
    void findPicture_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("black");
        QTest::addColumn<std::vector<TArea>>("moving");
        QTest::addColumn<int>("noise");
        QTest::addColumn<TPictureStatus>("status");
        QTest::addColumn<TArea>("picture");
        const auto found = TPictureStatus::Found;
        const auto none = TPictureStatus::NothingMoves;
        const TArea picture{41, 37, 263, 181};
        QTest::newRow("moving picture on a still background")
            << 320 << 240 << false << std::vector<TArea>{picture} << 0 << found << picture;
        QTest::newRow("letterboxed: black bars above and below")
            << 320 << 240 << true << std::vector<TArea>{{0, 30, 320, 210}} << 0 << found
            << TArea{0, 30, 320, 210};
        QTest::newRow("pillarboxed: black bars left and right")
            << 320 << 240 << true << std::vector<TArea>{{40, 0, 280, 240}} << 0 << found
            << TArea{40, 0, 280, 240};
        QTest::newRow("a smaller moving area beside it does not count")
            << 320 << 240 << false << std::vector<TArea>{picture, {280, 190, 310, 220}} << 0
            << found << picture;
        QTest::newRow("a clock-sized area above it does not count")
            << 320 << 240 << false << std::vector<TArea>{picture, {150, 4, 190, 20}} << 0 << found
            << picture;
        QTest::newRow("flicker of two levels is no motion")
            << 320 << 240 << false << std::vector<TArea>{picture} << 2 << found << picture;
        QTest::newRow("touching the client area's left and top edges")
            << 320 << 240 << false << std::vector<TArea>{{0, 0, 200, 150}} << 0 << found
            << TArea{0, 0, 200, 150};
        QTest::newRow("touching the right and bottom edges")
            << 320 << 240 << false << std::vector<TArea>{{100, 90, 320, 240}} << 0 << found
            << TArea{100, 90, 320, 240};
        QTest::newRow("nothing moves")
            << 320 << 240 << false << std::vector<TArea>{} << 0 << none << TArea{};
        QTest::newRow("nothing moves, only flicker")
            << 320 << 240 << false << std::vector<TArea>{} << 2 << none << TArea{};
        QTest::newRow("only something smaller than a picture moves")
            << 320 << 240 << false << std::vector<TArea>{{100, 100, 124, 112}} << 0 << none
            << TArea{};
        // Sampled sparsely first (every third pixel): the edges still come out exact.
        QTest::newRow("1280 × 720, edges between samples")
            << 1280 << 720 << false << std::vector<TArea>{{101, 57, 1103, 658}} << 0 << found
            << TArea{101, 57, 1103, 658};
        QTest::newRow("1280 × 720, letterboxed, flicker, a second area")
            << 1280 << 720 << true << std::vector<TArea>{{0, 91, 1280, 629}, {1100, 650, 1200, 710}}
            << 2 << found << TArea{0, 91, 1280, 629};
    }
    void findPicture() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, black);
        QFETCH(std::vector<TArea>, moving);
        QFETCH(int, noise);
        QFETCH(TPictureStatus, status);
        QFETCH(TArea, picture);
        const TScene scene{width, height, black, moving, noise};
        const TPictureResult result = FindPicture(Frames(scene));
        QCOMPARE(result.Status, status);
        if (status == TPictureStatus::Found) {
            QCOMPARE(result.Picture, picture);
        }
    }

    // Fewer than two looks can show no motion; a look of the wrong size is left out.
    void tooFewLooks() {
        const TScene scene{320, 240, false, {{40, 40, 200, 160}}, 0};
        std::vector<TTimedImage> frames = Frames(scene, 1);
        QCOMPARE(FindPicture(frames).Status, TPictureStatus::NothingMoves);
        frames = Frames(scene, 3);
        frames[1].Image.Width = 10;
        QCOMPARE(FindPicture(frames).Picture, (TArea{40, 40, 200, 160}));
    }

    // Looks handed in out of order are compared in order of time: a picture
    // that moves only between the last two moments is still found.
    void looksInTimeOrder() {
        const TScene still{320, 240, false, {}, 0};
        const TScene playing{320, 240, false, {{40, 40, 200, 160}}, 0};
        std::mt19937 random(1);
        std::vector<TTimedImage> frames = {{Frame(playing, 1, random), 300},
                                           {Frame(still, 0, random), 0},
                                           {Frame(still, 0, random), 100},
                                           {Frame(playing, 0, random), 200}};
        QCOMPARE(FindPicture(frames).Picture, (TArea{40, 40, 200, 160}));
    }

    // The staged search reads a few hundred samples across the whole area and
    // thin bands across the edges: what it reads grows with the side, not the area.
    void readsLittle_data() {
        QTest::addColumn<int>("scale");
        QTest::newRow("1920 × 1080") << 1;
        QTest::newRow("7680 × 4320") << 4;
    }
    void readsLittle() {
        QFETCH(int, scale);
        const TScene scene{1920 * scale,
                           1080 * scale,
                           true,
                           {{100 * scale, 60 * scale, 1800 * scale, 1000 * scale}},
                           0};
        TPictureSearch search(scene.Width, scene.Height, 5, 3);
        const std::int64_t read = PixelsRead(search, scene);
        QVERIFY(search.Done());
        QCOMPARE(search.Result().Picture, scene.Moving.front());
        // Five first looks of at most 480 × 270, three of four edge bands.
        const std::int64_t bound = 5LL * RoughColumns * RoughRows + 3LL * 4 * 8 * 1080 * scale;
        QVERIFY2(read <= bound, qPrintable(QString("%1 pixels read").arg(read)));
    }

    void changed_data() {
        QTest::addColumn<uint>("a");
        QTest::addColumn<uint>("b");
        QTest::addColumn<bool>("changed");
        QTest::newRow("same") << 0x102030U << 0x102030U << false;
        QTest::newRow("four levels in every channel") << 0x102030U << 0x142434U << false;
        QTest::newRow("five in red") << 0x102030U << 0x152030U << true;
        QTest::newRow("five in blue, downwards") << 0x102030U << 0x10202BU << true;
        QTest::newRow("the unused top byte does not count") << 0xFF102030U << 0x00102030U << false;
    }
    void changed() {
        QFETCH(uint, a);
        QFETCH(uint, b);
        QFETCH(bool, changed);
        QCOMPARE(Changed(a, b), changed);
    }
};

QTEST_GUILESS_MAIN(TestPictureSearch)
#include "tst_picturesearch.moc"
