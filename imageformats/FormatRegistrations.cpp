/*
 * Fills the process-wide TFileFormatList from a fixed table of extensions, descriptions, format
 * types and reader classes, and empties it again. Initialize and Finalize are counted through
 * initCount: only the first Initialize creates the list and registers every row with replace off,
 * and only the Finalize that matches the last open Initialize unregisters and deletes it. Each
 * row's class is fetched through a function pointer, once when registering and again when
 * finalizing.
 */
#include "imageformats/FormatRegistrations.h"

#include "imageformats/AutodeskGraphic.h"
#include "imageformats/CUTGraphic.h"
#include "imageformats/FormatGraphic.h"
#include "imageformats/GIFGraphic.h"
#include "imageformats/GraphicStrings.h"
#include "imageformats/PCDGraphic.h"
#include "imageformats/PCXGraphic.h"
#include "imageformats/PNGGraphic.h"
#include "imageformats/PPMGraphic.h"
#include "imageformats/PSDGraphic.h"
#include "imageformats/PSPGraphic.h"
#include "imageformats/RLAGraphic.h"
#include "imageformats/SGIGraphic.h"
#include "imageformats/TIFFGraphic.h"
#include "imageformats/TargaGraphic.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Modules.h"

using namespace GraphicStrings;

namespace FormatRegistrations {

namespace {

// One table row. Many rows leave one or both descriptions empty.
struct Registration {
    const char* Extension;
    const char* CommonDescription;
    const char* IndividualDescription;
    TFormatTypes FormatTypes;
    // Returns the class to register; it is called again in Finalize to find the class to remove.
    TGraphicClass (*GraphicClass)();
};

// One instantiation per reader class gives the plain function pointer a row needs.
template <class T> TGraphicClass ClassOf() { return T::StaticClass(); }

const TFormatTypes kRaster{ftRaster};
const TFormatTypes kVector{ftVector};

// Keeps ftRaster next to ftMultiImage; the three TIFF rows use it.
const TFormatTypes kMultiImage{ftMultiImage, ftRaster};

// The registrations in their fixed order; content lookup asks the readers in
// this order too.
const Registration kRegistrations[] = {
    {"bmp", gesBitmaps, "", kRaster, ClassOf<TBitmap>},
    {"ico", gesIcons, "", kRaster, ClassOf<TIcon>},
    {"wmf", gesMetaFiles, "", kVector, ClassOf<TMetafile>},
    {"emf", gesMetaFiles, gesEnhancedMetaFiles, kVector, ClassOf<TMetafile>},
    {"jfif", gesJPGImages, gesJFIFImages, kRaster, ClassOf<TJPEGImage>},
    {"jpg", "", gesJPGImages, kRaster, ClassOf<TJPEGImage>},
    {"jpe", "", gesJPEImages, kRaster, ClassOf<TJPEGImage>},
    {"jpeg", "", gesJPEGImages, kRaster, ClassOf<TJPEGImage>},
    {"rle", gesBitmaps, gesRLEBitmaps, kRaster, ClassOf<TBitmap>},
    {"dib", "", gesDIBs, kRaster, ClassOf<TBitmap>},
    {"win", gesTruevision, "", kRaster, ClassOf<TTargaGraphic>},
    {"vst", "", "", kRaster, ClassOf<TTargaGraphic>},
    {"vda", "", "", kRaster, ClassOf<TTargaGraphic>},
    {"tga", "", "", kRaster, ClassOf<TTargaGraphic>},
    {"icb", "", "", kRaster, ClassOf<TTargaGraphic>},
    {"tiff", gesTIFF, gesMacTIFF, kMultiImage, ClassOf<TTIFFGraphic>},
    {"tif", "", gesPCTIF, kMultiImage, ClassOf<TTIFFGraphic>},
    {"fax", "", gesGFIFax, kMultiImage, ClassOf<TTIFFGraphic>},
    {"eps", gesEPS, "", kRaster, ClassOf<TEPSGraphic>},
    {"pcx", gesZSoft, "", kRaster, ClassOf<TPCXGraphic>},
    {"pcc", "", "", kRaster, ClassOf<TPCXGraphic>},
    {"scr", "", gesZSoftWord, kRaster, ClassOf<TPCXGraphic>},
    {"rpf", gesAliasWaveFront, "", kRaster, ClassOf<TRLAGraphic>},
    {"rla", "", "", kRaster, ClassOf<TRLAGraphic>},
    {"sgi", gesSGI, gesSGITrueColor, kRaster, ClassOf<TSGIGraphic>},
    {"rgba", "", gesSGITrueColorAlpha, kRaster, ClassOf<TSGIGraphic>},
    {"rgb", "", gesSGITrueColor, kRaster, ClassOf<TSGIGraphic>},
    {"bw", "", gesSGIMono, kRaster, ClassOf<TSGIGraphic>},
    {"psd", gesPhotoshop, "", TFormatTypes{ftLayered, ftRaster}, ClassOf<TPSDGraphic>},
    {"pdd", "", "", TFormatTypes{ftLayered, ftRaster}, ClassOf<TPSDGraphic>},
    {"ppm", gesPortable, gesPortablePixel, kRaster, ClassOf<TPPMGraphic>},
    {"pgm", "", gesPortableGray, kRaster, ClassOf<TPPMGraphic>},
    {"pbm", "", gesPortableMono, kRaster, ClassOf<TPPMGraphic>},
    {"cel", gesAutoDesk, "", kRaster, ClassOf<TAutodeskGraphic>},
    {"pic", gesAutoDesk, "", kRaster, ClassOf<TAutodeskGraphic>},
    {"pcd", gesKodakPhotoCD, "", kRaster, ClassOf<TPCDGraphic>},
    {"gif", gesCompuserve, "", TFormatTypes{ftAnimation, ftMultiImage, ftRaster}, ClassOf<TGIFGraphic>},
    {"cut", gesHalo, "", kRaster, ClassOf<TCUTGraphic>},
    {"psp", gesPaintShopPro, "", TFormatTypes{ftRaster, ftVector}, ClassOf<TPSPGraphic>},
    {"png", gesPortableNetworkGraphic, "", kRaster, ClassOf<TPNGGraphic>},
};

// Initialize calls not yet matched by a Finalize; the list exists exactly while this is above
// zero.
int initCount = 0;

// Registers when the library is loaded and undoes it when a loaded library
// is unloaded; linked to the program, the registrations last to its end.
const bool moduleInit = (rtl::RegisterModuleInit(&Initialize, &Finalize), true);

} // namespace

void Initialize()
{
    // Post-increment: the first call sees 0 and goes on, while a second call sees 1, leaves 2
    // behind and returns.
    if (initCount++ > 0)
        return;
    FileFormatList = new TFileFormatList();
    for (const Registration& r : kRegistrations)
        FileFormatList->RegisterFileFormat(r.Extension, r.CommonDescription, r.IndividualDescription, r.FormatTypes,
                                           false, r.GraphicClass());
}

void Finalize()
{
    // A Finalize with no Initialize before it does nothing; with a count of 2 it leaves 1 and
    // keeps the list.
    if (initCount == 0 || --initCount > 0)
        return;
    // The readers first (by class), then the bitmap's extra extensions; the
    // list's own clean-up takes the platform's classes out last.
    for (const Registration& r : kRegistrations) {
        const TGraphicClass graphicClass = r.GraphicClass();
        // TBitmap, TIcon, TMetafile and TJPEGImage fail the InheritsFrom test. The lookup skips
        // classes an earlier row already removed: TTargaGraphic has five rows, and its first row
        // removes all five extensions.
        if (graphicClass->InheritsFrom(TFormatGraphic::StaticClass()) &&
            FileFormatList->FindGraphicClass(graphicClass) >= 0)
            FileFormatList->UnregisterFileFormat("", graphicClass);
    }
    // Each extension is named on its own, since an empty extension would also take away bmp.
    FileFormatList->UnregisterFileFormat("rle", TBitmap::StaticClass());
    FileFormatList->UnregisterFileFormat("dib", TBitmap::StaticClass());
    delete FileFormatList;
    // With initCount back at 0, a later Initialize builds a fresh list.
    FileFormatList = nullptr;
}

} // namespace FormatRegistrations
