/*
 * Checks that an unset COXCaptionInfo takes its colours and fonts from the system's parameters,
 * that explicit values override them and that Reset restores them. It also checks two ways of
 * duplicating state: the copy constructor turns system fonts into explicit ones, while Swap
 * exchanges fields exactly as stored. Finally it checks that the class can be created by name
 * through its runtime class.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/user/system_params.h"
#include "toolkit/decor/caption_info.h"

namespace {

// Builds a bold LOGFONT of height -13 for the given face; strcpy needs the face plus its
// terminator to fit in lfFaceName.
LOGFONT BoldFont(const char* face) {
    LOGFONT lf{};
    lf.lfHeight = -13;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, face);
    return lf;
}

TEST(CaptionInfoTest, SystemColoursAndFontsStandInForUnsetOnes) {
    // Resets the system parameters so GetSysColor and the nonclient metrics give known values to
    // compare with.
    corvale::user::ResetSystemParameters();
    COXCaptionInfo info;
    EXPECT_EQ(::GetSysColor(COLOR_ACTIVECAPTION), info.GetBackgroundColor(TRUE));
    EXPECT_EQ(::GetSysColor(COLOR_INACTIVECAPTION), info.GetBackgroundColor(FALSE));
    EXPECT_EQ(::GetSysColor(COLOR_CAPTIONTEXT), info.GetTextColor(TRUE));
    EXPECT_EQ(::GetSysColor(COLOR_INACTIVECAPTIONTEXT), info.GetTextColor(FALSE));
    EXPECT_EQ(0x8024u, info.GetTextFormat());
    EXPECT_EQ(64, info.GetNumberShade());
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    // The small caption font is compared by face name with the system's nonclient metrics while
    // HasCaptionFont stays false, so the getters fall back on the system without storing a font.
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    LOGFONT lf{};
    ASSERT_TRUE(info.GetSmallCaptionFont(&lf));
    EXPECT_STREQ(metrics.lfSmCaptionFont.lfFaceName, lf.lfFaceName);
    EXPECT_FALSE(info.HasCaptionFont());

    info.SetBackgroundColor(RGB(1, 2, 3));
    // One SetBackgroundColor call also serves the inactive caption.
    EXPECT_EQ(RGB(1, 2, 3), info.GetBackgroundColor(FALSE));
    const LOGFONT bold = BoldFont("Arial");
    ASSERT_TRUE(info.SetCaptionFont(&bold));
    ASSERT_TRUE(info.GetCaptionFont(&lf));
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    // Reset drops both the explicit font and the explicit colour.
    info.Reset();
    EXPECT_FALSE(info.HasCaptionFont());
    EXPECT_EQ(::GetSysColor(COLOR_ACTIVECAPTION), info.GetBackgroundColor(TRUE));
}

TEST(CaptionInfoTest, ACopyHoldsExplicitFontsAndASwapKeepsThemAsTheyAre) {
    COXCaptionInfo system;
    system.SetGradientAlignment(2);
    // The copy keeps the gradient alignment and stores the source's system fonts as explicit ones.
    COXCaptionInfo copy(system);
    EXPECT_EQ(2, copy.GetGradientAlignment());
    EXPECT_TRUE(copy.HasCaptionFont()) << "the system's font, made explicit";
    EXPECT_TRUE(copy.HasSmallCaptionFont());

    COXCaptionInfo stored;
    const LOGFONT bold = BoldFont("Arial");
    stored.SetCaptionFont(&bold);
    stored.SetNumberShade(7);
    COXCaptionInfo empty;
    // Swap moves only what was stored: the caption font goes to empty, the small one stays unset
    // on both sides, and stored takes the fresh object's shade of 64.
    empty.Swap(stored);
    EXPECT_EQ(7, empty.GetNumberShade());
    EXPECT_TRUE(empty.HasCaptionFont());
    EXPECT_FALSE(empty.HasSmallCaptionFont());
    EXPECT_FALSE(stored.HasCaptionFont());
    EXPECT_EQ(64, stored.GetNumberShade());
}

TEST(CaptionInfoTest, IsMadeByName) {
    CRuntimeClass* pClass = CRuntimeClass::FromName("COXCaptionInfo");
    ASSERT_NE(nullptr, pClass);
    // CreateObject uses the default constructor, which is why the shade is the default 64; the
    // object is deleted through its CObject pointer.
    CObject* pObject = pClass->CreateObject();
    ASSERT_NE(nullptr, pObject);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(COXCaptionInfo)));
    EXPECT_EQ(64, static_cast<COXCaptionInfo*>(pObject)->GetNumberShade());
    delete pObject;
    EXPECT_EQ(1u, RUNTIME_CLASS(COXCaptionInfo)->m_wSchema);
}

}  // namespace
