// Pictures on UI images: one texture per picture object, drawn at the image's rect in its tint,
// and handed back once the picture is gone or long unshown.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/picture.h"
#include "engine/render/render_module.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_module.h"
#include "engine_support/ui_spy.h"

namespace engine {
namespace {

std::shared_ptr<const Picture> Solid(int width, int height) {
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.assign(static_cast<std::size_t>(width * height * 4), 180);
    return picture;
}

// Members are built in the order they are declared and destroyed in reverse, so the spy exists
// before the render module gets it and outlives the engine that draws into it.
class UiPictureTest : public ::testing::Test {
protected:
    UiPictureTest() : render(engine.AddModule<RenderModule>(spy)) {
        engine.AddModule<UiModule>(engine);
        canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // A 100x100 image at (10, 20) from the top left.
    Image* AddImage(const std::string& name, float x = 10.0f) {
        GameObject* go = engine.CreateObject(name, &canvas->transform());
        // The anchor is the parent's top left corner and y grows upwards here, so -20 puts the
        // image 20 below the top edge.
        go->AddComponent<RectTransform>()->SetFixed({0.0f, 1.0f}, {x, -20.0f}, {100.0f, 100.0f});
        return go->AddComponent<Image>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(1.0f / 60.0f);
        }
    }

    testing_support::UiSpy spy;
    Engine engine;
    RenderModule& render;
    GameObject* canvas = nullptr;
};

// Follows one texture through its whole life: a single upload for two images, the same texture in
// every frame, and a release only when the last holder lets go.
TEST_F(UiPictureTest, APictureIsUploadedOnceDrawnEveryFrameInItsTintAndReleasedWhenDropped) {
    auto picture = Solid(40, 20);
    Image* a = AddImage("A");
    Image* b = AddImage("B", 200.0f);
    a->picture = picture;
    a->color = {1.0f, 1.0f, 1.0f, 0.5f};
    b->picture = picture; // the same picture twice is still one texture

    for (int frame = 0; frame < 5; ++frame) {
        Frames(1);
        ASSERT_EQ(spy.images.size(), 2u) << "frame " << frame;
        EXPECT_EQ(spy.images[0].texture, spy.uploads.at(0).texture);
        EXPECT_EQ(spy.images[0].color, a->color) << "the tint carries the image's fade";
    }
    ASSERT_EQ(spy.uploads.size(), 1u);
    EXPECT_EQ(spy.uploads[0].width, 40);
    EXPECT_EQ(spy.uploads[0].height, 20);
    EXPECT_TRUE(spy.uploads[0].texture);
    EXPECT_FLOAT_EQ(spy.images[0].rect.width, 100.0f) << "stretched over the rect unless asked not to";
    EXPECT_EQ(spy.rects, 0) << "a picture is not drawn as a plain rect too";

    // Still held by one image: kept.
    a->picture.reset();
    // Image B and the test's own pointer still hold the picture, so A's reset must not release the
    // texture.
    Frames(2);
    EXPECT_TRUE(spy.released.empty());
    b->picture.reset();
    // The test's pointer counts as a holder too; without this reset the picture would live on and
    // nothing would be released.
    picture.reset();
    // The spy's rect count runs on across frames, and A was already drawn as a plain shape in the
    // two frames above. Taking the difference leaves just the two rects of the next frame.
    const int rectsBefore = spy.rects;
    Frames(1);
    ASSERT_EQ(spy.released.size(), 1u);
    EXPECT_EQ(spy.released[0], spy.uploads[0].texture);
    EXPECT_EQ(render.CachedPictures(), 0);
    EXPECT_EQ(spy.rects - rectsBefore, 2) << "the images are plain shapes again";
}

TEST_F(UiPictureTest, KeptAspectFitsThePictureInsideTheRectCentred) {
    Image* wide = AddImage("Wide");
    wide->picture = Solid(200, 100);
    wide->preserveAspect = true;
    Image* tall = AddImage("Tall", 200.0f);
    tall->picture = Solid(50, 100);
    tall->preserveAspect = true;
    Frames(1);
    ASSERT_EQ(spy.images.size(), 2u);
    const Rect w = spy.images[0].rect;
    // 200x100 is halved to 100x50 to fit the width. The spare height of 50 is split evenly, so y
    // is 20 + 25 = 45.
    EXPECT_FLOAT_EQ(w.x, 10.0f);
    EXPECT_FLOAT_EQ(w.y, 45.0f);
    EXPECT_FLOAT_EQ(w.width, 100.0f);
    EXPECT_FLOAT_EQ(w.height, 50.0f);
    const Rect t = spy.images[1].rect;
    // 50x100 already fits the height and keeps its size. The spare width of 50 is split evenly, so
    // x is 200 + 25 = 225.
    EXPECT_FLOAT_EQ(t.x, 225.0f);
    EXPECT_FLOAT_EQ(t.y, 20.0f);
    EXPECT_FLOAT_EQ(t.width, 50.0f);
    EXPECT_FLOAT_EQ(t.height, 100.0f);
}

// The test and the image hold the picture throughout, so this release comes from the picture not
// being drawn, not from its owners going away.
TEST_F(UiPictureTest, APictureNoLongerShownIsLetGoAndUploadedAgainWhenItComesBack) {
    auto picture = Solid(8, 8);
    Image* image = AddImage("Popup");
    image->picture = picture;
    Frames(1);
    image->gameObject().SetActive(false);
    // 300 frames of 1/60 s are five seconds unshown, long enough for the texture to be dropped.
    Frames(300);
    ASSERT_EQ(spy.released.size(), 1u) << "a closed popup's picture does not hold its texture";
    image->gameObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(spy.uploads.size(), 2u);
    EXPECT_EQ(render.CachedPictures(), 1);
    // The first texture went while the popup was closed and the second goes here, which makes two
    // releases for two uploads.
    render.DropRenderer();
    EXPECT_EQ(spy.released.size(), 2u) << "closing the window hands every texture back";
}

} // namespace
} // namespace engine
