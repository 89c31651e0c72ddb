// Every catalogue row of the written kinds animates and ends on the new picture, and still does on
// frames down to one pixel and of odd sizes, without touching anything outside its rectangle.
#include "TransitionTestSupport.h"

#include "transitions/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace lumi::transitions {
namespace {

using namespace show;

// The kinds whose rows this file runs, with the effect that must run them.
const std::map<TTransitionType, QString>& checkedKinds() {
    static const std::map<TTransitionType, QString> kinds{
        {ttDrip, "Drip"},         {ttFuse, "Fuse"},         {ttPush, "Push"},   {ttWaterfall, "Waterfall"},
        {ttDiagonal, "Diagonal"}, {ttRadial, "Radial"},     {ttSlide, "Slide"}, {ttRoll, "Roll"},
        {ttPan, "Pan"},           {ttBlock, "Blocks"},      {ttWipe, "Wipe"},   {ttInterlaced, "Interlaced"}};
    return kinds;
}

std::vector<quint8> checkedRows() {
    std::vector<quint8> rows;
    for (int n = 0; n < CatalogueSize; ++n)
        if (checkedKinds().count(TransitionCatalogue[size_t(n)].kind)) rows.push_back(quint8(n));
    return rows;
}

// Hard and soft edges in turn over the rows, for the kinds that blend their edge.
quint8 smoothingFor(int number) {
    return quint8(number % 3 * 2);
}

class CatalogueRow : public ::testing::TestWithParam<quint8> {};

TEST_P(CatalogueRow, AnimatesAndEndsOnTheNewPicture) {
    const quint8 number = GetParam();
    test::VirtualClockScope clock;
    seedRandom(number);
    const QImage old = test::oldPicture(160, 120), next = test::newPicture(160, 120);
    TTransition transition;
    transition.TransitionNumber = number;
    transition.Milliseconds = 400;
    transition.Smoothing = smoothingFor(number);
    // Blocks of the default 100 pixels make a 2 x 1 grid here: two frames at most.
    transition.BlockWidth = transition.BlockHeight = 20;
    const test::RecordedRun run = test::recordRun(transition, old, next, 1000000 / 30);
    EXPECT_EQ(run.description, checkedKinds().at(TransitionCatalogue[number].kind));
    std::set<QByteArray> distinct;
    for (const auto& frame : run.frames)
        distinct.insert(QByteArray(reinterpret_cast<const char*>(frame.screen.constBits()),
                                   qsizetype(frame.screen.sizeInBytes())));
    EXPECT_GE(distinct.size(), 3u);
    ASSERT_FALSE(run.frames.empty());
    EXPECT_EQ(run.frames.back().screen, next);
    EXPECT_EQ(run.finalScreen, next);
}

INSTANTIATE_TEST_SUITE_P(Rows, CatalogueRow, ::testing::ValuesIn(checkedRows()));

// Tiny and odd rectangles inside a larger picture, forward and reversed, one and two passes.
TEST(CatalogueRowBadSizes, EndOnTheNewPictureAndChangeNothingOutside) {
    const QSize sizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 3}, {3, 5}, {13, 9}};
    for (const quint8 number : checkedRows())
        for (const QSize size : sizes)
            for (const bool reversed : {false, true}) {
                test::VirtualClockScope clock;
                const QImage old = test::oldPicture(20, 16), next = test::newPicture(20, 16);
                const QRect rect(QPoint(3, 2), size);
                TSlide slide;
                slide.ScreenFocusRect = TRectI{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
                TTransition& transition = slide.Transition;
                transition.TransitionNumber = number;
                transition.Reversed = reversed;
                transition.PassSetting = reversed ? teTwoPasses : teOnePass;
                transition.Direction = TTEEffectDirection(1 + number % 4);
                transition.Milliseconds = 200;
                transition.Smoothing = smoothingFor(number + 1);
                const test::RecordedRun run = test::recordRun(transition, old, next, 1000000 / 60, &slide);
                const QRegion outside = QRegion(old.rect()) - rect;
                for (const auto& frame : run.frames)
                    for (const QRect& r : outside)
                        ASSERT_EQ(test::differingPixels(frame.screen, old, r), 0) << int(number);
                EXPECT_EQ(test::differingPixels(run.finalScreen, next, rect), 0)
                    << int(number) << " " << size.width() << "x" << size.height();
            }
}

} // namespace
} // namespace lumi::transitions
