/*
 * Checks that a DirectDraw result code becomes the right message, and that reporting one returns
 * this text and appends a record with file, line and message to the log.
 */
#include <gtest/gtest.h>

#include "render/dxerror.h"
#include "support/device_fixture.h"

namespace {

using Dx_Error_Log = test_support::Device_Test;

TEST_F(Dx_Error_Log, ARecordIsFourLinesAppendedToTheLog) {
    // The low word 0x1C2 is 450, the code for a lost surface. Reporting hands back the same text
    // that it logs.
    const char* text = Report_DX_Error(static_cast<HRESULT>(0x887601C2u), "render\\graphbuf", 422);
    const std::string surface_lost =
        "Access to this surface is being refused because the surface memory is gone. The "
        "DirectDrawSurface "
        "object representing this surface should have Restore called on it.";
    EXPECT_EQ(text, surface_lost);
    Report_DX_Error(static_cast<HRESULT>(0x887602D6u), "render\\Texture", 7);  // 726 is not listed
    // Both records must be present, so the second report may not overwrite the first. An empty
    // line ends each record.
    EXPECT_EQ(Error_Log(),
              "File: render\\graphbuf\n Line: 422\n Error: " + surface_lost +
                  "\n\nFile: render\\Texture\n Line: 7\n Error: Unrecognized error value.\n\n");
}

TEST(Error_Texts, TableLookups) {
    EXPECT_STREQ(DX_Error_Text(DD_OK), "No error.");
    EXPECT_STREQ(DX_Error_Text(DDERR_OUTOFMEMORY), DX_Error_Text(DDERR_OUTOFVIDEOMEMORY));
    EXPECT_STREQ(DX_Error_Text(DDERR_NOCOLORKEY), "Surface doesn't currently have a color key");
    EXPECT_STREQ(DX_Error_Text(Make_DD_Result(435)), "Unrecognized error value.");
    EXPECT_STREQ(DX_Error_Text(Make_DD_Result(725)), "D3DERR_TEXTURE_LOAD_FAILED");
    EXPECT_STREQ(DX_Error_Text(Make_DD_Result(787)), "The file was not found.");
    // The low word is again 450, but without the 0x8876 prefix it is a different result and must
    // not match.
    EXPECT_STREQ(DX_Error_Text(static_cast<HRESULT>(0x000001C2)),
                 "Unrecognized error value.");  // whole word
}

}  // namespace
