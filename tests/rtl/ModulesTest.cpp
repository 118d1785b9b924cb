/*
 * Tests rtl's package and library loading. Package names map to shared objects in the program
 * folder; loading a package registers its classes, and unloading removes them and finalizes its
 * units in reverse order. Nested loads are counted, and load failures are reported in German. The
 * test package RtlTestPackage is reached through its exported entries InitLog, BumpCounter and
 * SetFiniObserver via GetProcAddress. The finiCalls list collects the names it reports while
 * unloading. IsResident asks the dynamic loader whether a file is still mapped, to prove that an
 * unload really released it.
 */
#include "platform/rtl/Modules.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/SysPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A .bpl name, which PackageFileName turns into a .so in the program folder.
const char testPackage[] = "RtlTestPackage.bpl";

// Global, so filled by RecordFini during an unload; tests clear it before installing the observer.
std::vector<std::string> finiCalls;

void RecordFini(const char* name) { finiCalls.emplace_back(name); }

// Casts the entry's address to the function type Fn; when the entry is missing the expectation
// fails and shows LastLibraryError.
template <class Fn> Fn Entry(HMODULE module, const char* name)
{
    void* address = rtl::GetProcAddress(module, name);
    EXPECT_NE(address, nullptr) << rtl::LastLibraryError();
    return reinterpret_cast<Fn>(address);
}

bool IsResident(const std::string& file)
{
    // With RTLD_NOLOAD, dlopen returns a handle only for an object already loaded, and it raises
    // the reference count, so the handle is closed again at once.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

bool HasPropertiesOf(const std::string& className)
{
    // A class counts only if it is among those listing published properties, matched by class
    // name.
    for (TClass c : rtl::ClassesWithPublishedProperties())
        if (c->ClassNameIs(className))
            return true;
    return false;
}

} // namespace

TEST(Modules, PackageNamesMapToSharedObjectsInTheProgramFolder)
{
    // The .bpl extension is matched without regard to case; a bare name lands in the program
    // folder.
    EXPECT_EQ(rtl::PackageFileName("Player.bpl"), rtl::ProgramDir() + "Player.so");
    EXPECT_EQ(rtl::PackageFileName("Player.BPL"), rtl::ProgramDir() + "Player.so");
    // A path with a folder keeps that folder, and a .so name is passed on unchanged, not prefixed
    // with the program folder.
    EXPECT_EQ(rtl::PackageFileName("/opt/x/Player.bpl"), "/opt/x/Player.so");
    EXPECT_EQ(rtl::PackageFileName("plugins/Extra.so"), "plugins/Extra.so");
}

TEST(Modules, LoadRegistersAndUnloadUndoesInReverseOrder)
{
    // The class must not be registered before the load, or the unload checks below prove nothing.
    ASSERT_EQ(rtl::GetClass("TPackagedThing"), nullptr);
    HMODULE package = rtl::LoadPackage(testPackage);
    // InitLog shows the order in which the package's units ran their initialization.
    EXPECT_STREQ(Entry<const char* (*)()>(package, "InitLog")(), "classes;counter;");

    // The lowercase lookup finds the class, so class names match without regard to case.
    TClass thingClass = rtl::FindClass("tpackagedthing");
    std::unique_ptr<TObject> thing = thingClass->Create();
    EXPECT_EQ(thing->ClassName(), "TPackagedThing");
    rtl::SetOrdProp(*thing, "Size", 12);
    EXPECT_EQ(rtl::GetOrdProp(*thing, "Size"), 12);
    thing.reset();

    finiCalls.clear();
    // The observer is installed after the load, so only finalization is recorded.
    Entry<void (*)(void (*)(const char*))>(package, "SetFiniObserver")(RecordFini);
    rtl::UnloadPackage(package);

    // Finalization runs in the reverse of the initialization order "classes;counter;".
    EXPECT_EQ(finiCalls, (std::vector<std::string>{"counter", "classes"}));
    EXPECT_EQ(rtl::GetClass("TPackagedThing"), nullptr);
    EXPECT_THROW(rtl::FindClass("TPackagedThing"), EClassNotFound);
    EXPECT_FALSE(HasPropertiesOf("TPackagedThing"));
    EXPECT_FALSE(IsResident(rtl::PackageFileName(testPackage)));
}

TEST(Modules, EveryLoadStartsFromFreshState)
{
    HMODULE first = rtl::LoadPackage(testPackage);
    auto bump = Entry<int (*)()>(first, "BumpCounter");
    // Two calls before this one, so the third returns 3 and the counter is shared across calls
    // within one load.
    bump();
    bump();
    EXPECT_EQ(bump(), 3);
    rtl::UnloadPackage(first);

    HMODULE second = rtl::LoadPackage(testPackage);
    // Back to 1, which holds only if the first unload really dropped the library and its static
    // state.
    EXPECT_EQ(Entry<int (*)()>(second, "BumpCounter")(), 1);
    EXPECT_STREQ(Entry<const char* (*)()>(second, "InitLog")(), "classes;counter;");
    rtl::UnloadPackage(second);
}

TEST(Modules, NestedLoadsCountUntilTheLastUnload)
{
    HMODULE outer = rtl::LoadPackage(testPackage);
    HMODULE inner = rtl::LoadPackage(testPackage);
    // A second load of the same package returns the same handle and only raises its count.
    EXPECT_EQ(inner, outer);
    rtl::UnloadPackage(inner);
    EXPECT_NE(rtl::GetClass("TPackagedThing"), nullptr);
    rtl::UnloadPackage(outer);
    EXPECT_EQ(rtl::GetClass("TPackagedThing"), nullptr);
    // Once the count reaches zero, a further unload of the handle throws.
    EXPECT_THROW(rtl::UnloadPackage(outer), EPackageError);
}

// What the user reads when a package does not load: the file and the
// cause, in German, whatever the loader's own words were.
TEST(Modules, APackageThatDoesNotLoadSaysWhichFileAndWhyInGerman)
{
    // A folder named after the process id, so concurrent test runs do not share files.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("modules_" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::create_directories(folder);
    const std::string notAModule = folder + "Kaputt.so";
    // A text file with a .so name, which the loader cannot take as a program part.
    std::ofstream(notAModule) << "kein Programmteil";
    const std::string aFolder = folder + "Ordner.so";
    std::filesystem::create_directories(aFolder);
    struct Case {
        std::string package;
        std::string file;
        std::string cause;
    };
    // Each cause follows a fixed German sentence that names the resolved file, not the name passed
    // in.
    const Case cases[] = {
        {"NoSuchPackage.bpl", rtl::ProgramDir() + "NoSuchPackage.so", "Die Datei fehlt."},
        {notAModule, notAModule, "Die Datei ist kein Programmteil, der auf diesem System läuft."},
        {aFolder, aFolder, "Das ist ein Ordner, keine Datei."},
    };
    for (const Case& c : cases) {
        try {
            rtl::LoadPackage(c.package);
            ADD_FAILURE() << "loaded " << c.package;
        } catch (const EPackageError& e) {
            EXPECT_EQ(e.Message, "Das Programmpaket \"" + c.file + "\" lässt sich nicht laden. " + c.cause);
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(Modules, FailingInitUndoesTheLoad)
{
    try {
        // This package's initialization fails with "settings unreadable"; the error must name the
        // file and carry that text.
        rtl::LoadPackage("RtlFailingPackage.bpl");
        FAIL() << "a failing init went unnoticed";
    } catch (const EPackageError& e) {
        EXPECT_NE(e.Message.find("RtlFailingPackage.so"), std::string::npos) << e.Message;
        EXPECT_NE(e.Message.find("settings unreadable"), std::string::npos) << e.Message;
    }
    // A failed init leaves no class registered and the file no longer loaded.
    EXPECT_EQ(rtl::GetClass("TDoomedThing"), nullptr);
    EXPECT_FALSE(IsResident(rtl::PackageFileName("RtlFailingPackage.bpl")));
}

TEST(Modules, LibrariesLoadFromTheProgramFolderAndResolveEntries)
{
    // LoadLibrary on a .so also runs the package's class registration, as GetClass shows next.
    HMODULE library = rtl::LoadLibrary("RtlTestPackage.so");
    ASSERT_NE(library, nullptr) << rtl::LastLibraryError();
    EXPECT_NE(rtl::GetClass("TPackagedThing"), nullptr);
    EXPECT_EQ(Entry<int (*)()>(library, "BumpCounter")(), 1);

    // A missing entry gives null and leaves an error that names the entry.
    EXPECT_EQ(rtl::GetProcAddress(library, "NoSuchEntry"), nullptr);
    EXPECT_NE(rtl::LastLibraryError().find("NoSuchEntry"), std::string::npos);

    EXPECT_TRUE(rtl::FreeLibrary(library));
    EXPECT_EQ(rtl::GetClass("TPackagedThing"), nullptr);
    // A second free of the same handle reports failure instead of throwing.
    EXPECT_FALSE(rtl::FreeLibrary(library));

    EXPECT_EQ(rtl::LoadLibrary("no-such-library.so"), nullptr);
    EXPECT_NE(rtl::LastLibraryError().find("no-such-library.so"), std::string::npos);
}
