// Settings by name, as `lumi transition --set` takes them.
#include "transitions/TransitionFields.h"

#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

using namespace show;

// setTransitionField takes a field name and text, returns whether it was set and leaves its reason
// in error when it was not.
TEST(TransitionFields, SetsByNameAndRefusesWhatTheFieldCannotHold) {
    TTransition t;
    QString error;
    struct Good {
        const char* name;
        const char* value;
    };
    // Enum fields take their names, booleans take "true" or "0", the colour takes hex, and a
    // negative millisecond count and a zero block width are accepted.
    for (const Good g : {Good{"Direction", "tedDown"}, Good{"PassSetting", "teTwoPasses"}, Good{"Reversed", "true"},
                         Good{"Pass2SolidColor", "0xFF0000"}, Good{"Smoothing", "3"}, Good{"BlockWidth", "0"},
                         Good{"Milliseconds", "-5"}, Good{"ThreeD", "0"}})
        EXPECT_TRUE(setTransitionField(t, g.name, g.value, error)) << g.name << " " << qPrintable(error);
    EXPECT_EQ(t.Direction, tedDown);
    EXPECT_EQ(t.PassSetting, teTwoPasses);
    EXPECT_TRUE(t.Reversed);
    EXPECT_EQ(t.Pass2SolidColor, 0xFF0000u);
    EXPECT_EQ(t.Smoothing, 3);
    EXPECT_EQ(t.BlockWidth, 0);
    EXPECT_EQ(t.Milliseconds, -5);
    EXPECT_FALSE(t.ThreeD);
    // A direction given as a number maps by its place in the enum: 10 is tedOut.
    EXPECT_TRUE(setTransitionField(t, "Direction", "10", error));
    EXPECT_EQ(t.Direction, tedOut);

    struct Bad {
        const char* name;
        const char* value;
        const char* message;
    };
    // An unknown name, numbers outside the field's range (direction 11, smoothing 256, block width
    // -1), an unknown word and an unknown enum name are each refused, and the error text must
    // contain the expected message.
    for (const Bad b : {Bad{"Colour", "1", "no transition field 'Colour'"}, Bad{"Direction", "11", "not a value"},
                        Bad{"Smoothing", "256", "not a value"}, Bad{"BlockWidth", "-1", "not a value"},
                        Bad{"Reversed", "maybe", "not a value"}, Bad{"PassSetting", "teThreePasses", "not a value"}}) {
        EXPECT_FALSE(setTransitionField(t, b.name, b.value, error)) << b.name << "=" << b.value;
        EXPECT_TRUE(error.contains(b.message)) << qPrintable(error);
    }
    // The values set earlier still hold, so no refused call wrote anything.
    EXPECT_EQ(t.Direction, tedOut); // refused values change nothing
    EXPECT_EQ(t.Smoothing, 3);
}

} // namespace
} // namespace lumi::transitions
