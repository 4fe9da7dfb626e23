#include "FormFixture.h"

TEST_F(EditorTest, StartsWithEditModeAndBlackRaster) {
    EXPECT_TRUE(form->Edit10->Checked());
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("NoName"));
    EXPECT_EQ(dot(0, 0), raster::Off);
    EXPECT_EQ(raster().Pen.Width, 1);
}

TEST_F(EditorTest, ClickPaintsOneDot) {
    clickDot(5, 6);
    EXPECT_EQ(dot(5, 6), raster::Green);
    EXPECT_EQ(dot(6, 6), raster::Off);
    EXPECT_EQ(form->Edit8->Text(), QStringLiteral("5"));
}
