// The result-code table of the DirectX error log and the log writer.
#include "render/dxerror.h"

#include <cstdio>

namespace {

// Direct3D and DirectDraw result codes are turned into readable text, which can also be appended
// to a log file. A constant table pairs each known code with its text; DX_Error_Text searches it,
// and Report_DX_Error calls that search, writes one record with the caller's file and line, and
// hands the same text back. Nothing is kept between calls: the table never changes and the log is
// opened and closed for each record, so there is no set-up or shutdown step.
struct Error_Row {
    // Kept unsigned because failure codes have their top bit set; literals such as 0x80004005
    // would not fit a signed 32-bit field without narrowing, which brace initialization rejects.
    std::uint32_t code;
    // Points to a string literal, which lives as long as the program. The pointer can therefore be
    // handed out directly, and nobody may free or change what it points to.
    const char* text;
};

// Builds a failure code of the DirectDraw and Direct3D family from its decimal number: the upper
// half is fixed and the lower 16 bits carry the number. DD(450) is 0x88760000 | 0x1C2 =
// 0x887601C2. The argument must stay below 65536, or the OR would alter the fixed half and the row
// would match a different code.
constexpr std::uint32_t DD(std::uint32_t low) { return 0x88760000u | low; }

// Rows are searched from the top and the first match wins, so a second row with the same code
// would never be found. The order is otherwise free, as the search does not rely on sorting. Texts
// need not be unique: 0x8007000E and DD(380) share one, so a text cannot always be traced back to
// a single code. Being constexpr, the table is ready before any constructor of a global object
// runs and can be used from there.
constexpr Error_Row Error_Table[] = {
    {0x00000000u, "No error."},
    {0x80004001u, "Action not supported."},
    {0x80004005u, "Generic failure."},
    {0x8007000Eu, "DirectDraw does not have enough memory to perform the operation."},
    {0x80070057u, "One or more of the parameters passed to the function are incorrect."},
    {DD(5), "This object is already initialized."},
    {DD(10), "This surface can not be attached to the requested surface."},
    {DD(20), "This surface can not be detached from the requested surface."},
    {DD(40), "Support is currently not available."},
    {DD(55), "An exception was encountered while performing the requested operation."},
    {DD(90), "Height of rectangle provided is not a multiple of reqd alignment."},
    {DD(95), "Unable to match primary surface creation request with existing primary surface."},
    {DD(100), "One or more of the caps bits passed to the callback are incorrect."},
    {DD(110), "DirectDraw does not support the provided cliplist."},
    {DD(120), "DirectDraw does not support the requested mode."},
    {DD(130), "DirectDraw received a pointer that was an invalid DIRECTDRAW object."},
    {DD(145), "The pixel format was invalid as specified."},
    {DD(150), "Rectangle provided was invalid."},
    {DD(160), "Operation could not be carried out because one or more surfaces are locked."},
    {DD(170), "There is no 3D present."},
    {DD(180),
     "Operation could not be carried out because there is no alpha accleration hardware present or "
     "available."},
    {DD(205), "No clip list available."},
    {DD(210),
     "Operation could not be carried out because there is no color conversion hardware present or "
     "available."},
    {DD(212),
     "Create function called without DirectDraw object method SetCooperativeLevel being called."},
    {DD(215), "Surface doesn't currently have a color key"},
    {DD(220),
     "Operation could not be carried out because there is no hardware support of the dest color "
     "key."},
    {DD(225), "No DirectDraw support possible with current display driver."},
    {DD(230),
     "Operation requires the application to have exclusive mode but the application does not have "
     "exclusive mode."},
    {DD(240), "Flipping visible surfaces is not supported."},
    {DD(250), "There is no GDI present."},
    {DD(255), "Requested item was not found."},
    {DD(260),
     "Operation could not be carried out because there is no overlay hardware present or "
     "available."},
    {DD(280),
     "Operation could not be carried out because there is no appropriate raster op hardware "
     "present or available."},
    {DD(290),
     "Operation could not be carried out because there is no rotation hardware present or "
     "available."},
    {DD(310),
     "Operation could not be carried out because there is no hardware support for stretching."},
    {DD(316),
     "DirectDrawSurface is not in 4 bit color palette and the requested operation requires 4 bit "
     "color palette."},
    {DD(317),
     "DirectDrawSurface is not in 4 bit color index palette and the requested operation requires 4 "
     "bit color index palette."},
    {DD(320),
     "DirectDraw Surface is not in 8 bit color mode and the requested operation requires 8 bit "
     "color."},
    {DD(330),
     "Operation could not be carried out because there is no texture mapping hardware present or "
     "available."},
    {DD(335),
     "Operation could not be carried out because there is no hardware support for vertical blank "
     "synchronized operations."},
    {DD(340),
     "Operation could not be carried out because there is no hardware support for zbuffer "
     "blitting."},
    {DD(350),
     "Overlay surfaces could not be z layered based on their BltOrder because the hardware does "
     "not support z layering of overlays."},
    {DD(360), "The hardware needed for the requested operation has already been allocated."},
    {DD(380), "DirectDraw does not have enough memory to perform the operation."},
    {DD(382), "The hardware does not support clipped overlays."},
    {DD(384), "Can only have ony color key active at one time for overlays."},
    {DD(387),
     "Access to this palette is being refused because the palette is already locked by another "
     "thread."},
    {DD(400), "No src color key specified for this operation."},
    {DD(410), "This surface is already attached to the surface it is being attached to."},
    {DD(420),
     "This surface is already a dependency of the surface it is being made a dependency of."},
    {DD(430),
     "Access to this surface is being refused because the surface is already locked by another "
     "thread."},
    {DD(440),
     "Access to this surface is being refused because no driver exists which can supply a pointer "
     "to the surface."},
    {DD(450),
     "Access to this surface is being refused because the surface memory is gone. The "
     "DirectDrawSurface object representing this surface should have Restore called on it."},
    {DD(460), "The requested surface is not attached."},
    {DD(470), "Height requested by DirectDraw is too large."},
    {DD(480),
     "Size requested by DirectDraw is too large --  The individual height and width are OK."},
    {DD(490), "Width requested by DirectDraw is too large."},
    {DD(510), "Pixel format requested is unsupported by DirectDraw."},
    {DD(520), "Bitmask in the pixel format requested is unsupported by DirectDraw."},
    {DD(537), "The specified stream contains invalid data."},
    {DD(540),
     "Informs DirectDraw that the previous Blt which is transfering information to or from this "
     "Surface is incomplete."},
    {DD(560), "Rectangle provided was not horizontally aligned on reqd. boundary."},
    {DD(561), "The GUID passed to DirectDrawCreate is not a valid DirectDraw driver identifier."},
    {DD(562),
     "A DirectDraw object representing this driver has already been created for this process."},
    {DD(563),
     "A hardware only DirectDraw object creation was attempted but the driver did not support any "
     "hardware."},
    {DD(564), "This process already has created a primary surface."},
    {DD(565), "Software emulation not available."},
    {DD(566), "Region passed to Clipper::GetClipList is too small."},
    {DD(567),
     "An attempt was made to set a cliplist for a clipper object that is already monitoring an "
     "hwnd."},
    {DD(568), "No clipper object attached to surface object."},
    {DD(569),
     "Clipper notification requires an HWND or no HWND has previously been set as the "
     "CooperativeLevel HWND."},
    {DD(570),
     "HWND used by DirectDraw CooperativeLevel has been subclassed, this prevents DirectDraw from "
     "restoring state."},
    {DD(571),
     "The CooperativeLevel HWND has already been set. It can not be reset while the process has "
     "surfaces or palettes created."},
    {DD(572), "No palette object attached to this surface."},
    {DD(573), "No hardware support for 16 or 256 color palettes."},
    {DD(574), "If a clipper object is attached to the source surface passed into a BltFast call."},
    {DD(575), "No blter."},
    {DD(576), "No DirectDraw ROP hardware."},
    {DD(577), "Returned when GetOverlayPosition is called on a hidden overlay."},
    {DD(578),
     "Returned when GetOverlayPosition is called on a overlay that UpdateOverlay has never been "
     "called on to establish a destionation."},
    {DD(579),
     "Returned when the position of the overlay on the destionation is no longer legal for that "
     "destionation."},
    {DD(580), "Returned when an overlay member is called for a non-overlay surface."},
    {DD(581),
     "An attempt was made to set the cooperative level when it was already set to exclusive."},
    {DD(582), "An attempt has been made to flip a surface that is not flippable."},
    {DD(583), "Can't duplicate primary & 3D surfaces, or surfaces that are implicitly created."},
    {DD(584),
     "Surface was not locked.  An attempt to unlock a surface that was not locked at all, or by "
     "this process, has been attempted."},
    {DD(585),
     "Windows can not create any more DCs, or a DC was requested for a paltte-indexed surface when "
     "the surface had no palette AND the display mode was not palette-indexed (in this case "
     "DirectDraw cannot select a proper palette into the DC)."},
    {DD(586), "No DC was ever created for this surface."},
    {DD(587), "This surface can not be restored because it was created in a different mode."},
    {DD(588), "This surface can not be restored because it is an implicitly created surface."},
    {DD(589), "The surface being used is not a palette-based surface."},
    {DD(700), "D3DERR_BADMAJORVERSION"},
    {DD(701), "D3DERR_BADMINORVERSION"},
    {DD(710), "D3DERR_EXECUTE_CREATE_FAILED"},
    {DD(711), "D3DERR_EXECUTE_DESTROY_FAILED"},
    {DD(712), "D3DERR_EXECUTE_LOCK_FAILED"},
    {DD(713), "D3DERR_EXECUTE_UNLOCK_FAILED"},
    {DD(714), "D3DERR_EXECUTE_LOCKED"},
    {DD(715), "D3DERR_EXECUTE_NOT_LOCKED"},
    {DD(716), "D3DERR_EXECUTE_FAILED"},
    {DD(717), "D3DERR_EXECUTE_CLIPPED_FAILED"},
    {DD(720), "D3DERR_TEXTURE_NO_SUPPORT"},
    {DD(721), "D3DERR_TEXTURE_CREATE_FAILED"},
    {DD(722), "D3DERR_TEXTURE_DESTROY_FAILED"},
    {DD(723), "D3DERR_TEXTURE_LOCK_FAILED"},
    {DD(724), "D3DERR_TEXTURE_UNLOCK_FAILED"},
    {DD(725), "D3DERR_TEXTURE_LOAD_FAILED"},
    {DD(727), "D3DERR_TEXTURELOCKED"},
    {DD(728), "D3DERR_TEXTURE_NOT_LOCKED"},
    {DD(730), "D3DERR_MATRIX_CREATE_FAILED"},
    {DD(731), "D3DERR_MATRIX_DESTROY_FAILED"},
    {DD(732), "D3DERR_MATRIX_SETDATA_FAILED"},
    {DD(734), "D3DERR_SETVIEWPORTDATA_FAILED"},
    {DD(740), "D3DERR_MATERIAL_CREATE_FAILED"},
    {DD(741), "D3DERR_MATERIAL_DESTROY_FAILED"},
    {DD(742), "D3DERR_MATERIAL_SETDATA_FAILED"},
    {DD(750), "D3DERR_LIGHT_SET_FAILED"},
    {DD(781), "D3DRMERR_BADOBJECT"},
    {DD(782), "D3DRMERR_BADTYPE"},
    {DD(783), "D3DRMERR_BADALLOC"},
    {DD(784), "D3DRMERR_FACEUSED"},
    {DD(785), "D3DRMERR_NOTFOUND"},
    {DD(786), "D3DRMERR_NOTDONEYET"},
    {DD(787), "The file was not found."},
    {DD(788), "D3DRMERR_BADFILE"},
    {DD(789), "D3DRMERR_BADDEVICE"},
    {DD(790), "D3DRMERR_BADVALUE"},
    {DD(791), "D3DRMERR_BADMAJORVERSION"},
    {DD(792), "D3DRMERR_BADMINORVERSION"},
    {DD(793), "D3DRMERR_UNABLETOEXECUTE"},
};
// Dividing the whole size by the size of one row gives the number of rows. A row lost or added by
// accident stops the build; whoever extends the table on purpose changes this number too. Wrong or
// repeated codes are not caught by it.
static_assert(sizeof Error_Table / sizeof Error_Table[0] == 130);

}  // namespace

// The result is never null, so callers can print it without a test.
const char* DX_Error_Text(HRESULT result) {
    // HRESULT is signed, so a failure arrives as a negative number: -2005532222 is 0x887601C2. The
    // cast keeps the bits and makes the comparison with the unsigned table codes exact.
    const auto code = static_cast<std::uint32_t>(result);
    // A plain scan, at most one comparison per row, which is cheap enough for an error path. A
    // result of 0 matches the first row at once and yields "No error.".
    for (const Error_Row& row : Error_Table)
        if (row.code == code) return row.text;
    // Reached by any code without a row, and not only by failures: the success code S_FALSE, which
    // is 1, also ends here. The function does not test for success, so callers must decide that
    // from the result itself.
    return "Unrecognized error value.";
}

// The result is not checked for failure: passing 0 writes a "No error." record, so call this only
// for results worth logging. The file and line are those the caller passes, normally the place of
// the failed call.
const char* Report_DX_Error(HRESULT result, const char* source_file, int line) {
    // Looked up before the file is touched, so the text can be returned whatever happens to the
    // log.
    const char* text = DX_Error_Text(result);
    // Append mode creates the file when it is absent and otherwise adds after the earlier records.
    // The name has no directory, so the file lands in the process's current directory. If it
    // cannot be opened, the record is skipped without a sign to the caller.
    if (std::FILE* log = std::fopen("errolog.txt", "a")) {
        // Each record is three lines and a blank one, the second and third starting with a space:
        // "File: a.cpp", " Line: 12", " Error: No error.". A null file name is replaced by an
        // empty text because %s must not be given a null pointer. The numeric code is not written,
        // so different unknown codes read alike in the log.
        std::fprintf(log, "File: %s\n Line: %d\n Error: %s\n\n", source_file ? source_file : "",
                     line, text);
        // Closing after each record flushes it, so it is already handed to the system if the
        // program stops soon after the error.
        std::fclose(log);
    }
    // The same pointer DX_Error_Text gave, so a caller can log and show the message with one call.
    return text;
}
