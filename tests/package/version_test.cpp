// The version resource and the manifest of each shipped program, read back from the built
// executable through Win32, carry the project's version and the program's description
// (the ones CMake configured them from). Built with the paths of both programs and the
// project's version and descriptions as definitions.
#include "tests/Handles.h"
#include "tests/WindowsPath.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

struct ShippedProgram {
    const wchar_t* path; // as CMake gives it: a Unix path in the cross build
    const wchar_t* description;
};

const ShippedProgram kPrograms[] = {
    {STASHRUN_EXE, STASHRUN_DESCRIPTION},
    {BITPANEL_EXE, BITPANEL_DESCRIPTION},
};

// The project's version as Windows writes it: four numbers.
const std::wstring kVersion = std::wstring(PROJECT_VERSION_TEXT) + L".0";

std::vector<BYTE> VersionResource(const std::wstring& path) {
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    std::vector<BYTE> block(size);
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        block.clear();
    }
    return block;
}

std::wstring StringValue(const std::vector<BYTE>& block, const std::wstring& name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = L"\\StringFileInfo\\040904B0\\" + name;
    if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0) {
        return L"";
    }
    return static_cast<const wchar_t*>(value);
}

std::wstring NumbersText(DWORD high, DWORD low) {
    return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." +
           std::to_wstring(HIWORD(low)) + L"." + std::to_wstring(LOWORD(low));
}

// The text of the program's manifest resource (ID 1), which is UTF-8 XML.
std::string Manifest(const std::wstring& path) {
    const UniqueModule module{LoadLibraryExW(
        path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)};
    if (!module) {
        return "";
    }
    HRSRC found = FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    HGLOBAL loaded = found ? LoadResource(module.get(), found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data ? std::string(static_cast<const char*>(data), SizeofResource(module.get(), found))
                : "";
}

std::string Utf8(const std::wstring& text) {
    std::string bytes(text.size() * 4, '\0');
    bytes.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                     bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                     nullptr));
    return bytes;
}

TEST(ShippedProgramVersion, VersionResourceCarriesTheProjectsVersionAndDescription) {
    for (const ShippedProgram& program : kPrograms) {
        SCOPED_TRACE(Utf8(program.path));
        const std::vector<BYTE> block = VersionResource(WindowsPath(program.path));
        ASSERT_FALSE(block.empty()) << "no version resource";
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        EXPECT_EQ(NumbersText(fixed->dwFileVersionMS, fixed->dwFileVersionLS), kVersion);
        EXPECT_EQ(NumbersText(fixed->dwProductVersionMS, fixed->dwProductVersionLS), kVersion);
        EXPECT_EQ(StringValue(block, L"FileVersion"), kVersion);
        EXPECT_EQ(StringValue(block, L"ProductVersion"), kVersion);
        EXPECT_EQ(StringValue(block, L"FileDescription"), program.description);
    }
}

TEST(ShippedProgramVersion, ManifestCarriesTheProjectsVersionAndDescription) {
    for (const ShippedProgram& program : kPrograms) {
        SCOPED_TRACE(Utf8(program.path));
        const std::string manifest = Manifest(WindowsPath(program.path));
        ASSERT_FALSE(manifest.empty()) << "no manifest resource";
        const std::string identity = manifest.substr(manifest.find("<assemblyIdentity"));
        EXPECT_NE(
            identity.substr(0, identity.find('>')).find(" version=\"" + Utf8(kVersion) + "\""),
            std::string::npos)
            << manifest;
        EXPECT_NE(manifest.find("<description>" + Utf8(program.description) + "</description>"),
                  std::string::npos)
            << manifest;
    }
}

// The Ids of the manifest's supportedOS entries, in their order.
std::vector<std::string> SupportedOS(const std::string& manifest) {
    std::vector<std::string> ids;
    const std::string entry = "<supportedOS Id=\"";
    for (auto at = manifest.find(entry); at != std::string::npos;
         at = manifest.find(entry, at + 1)) {
        const auto start = at + entry.size();
        ids.push_back(manifest.substr(start, manifest.find('"', start) - start));
    }
    return ids;
}

// The Windows versions that the README says the programs support, by the Ids that Microsoft
// gives them: Windows 7, 8, 8.1, and 10 and 11 (one Id). No Vista: it is not supported.
TEST(ShippedProgramVersion, ManifestDeclaresTheSupportedWindowsVersions) {
    const std::vector<std::string> supported = {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // Windows 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // Windows 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // Windows 10 and 11
    };
    for (const ShippedProgram& program : kPrograms) {
        SCOPED_TRACE(Utf8(program.path));
        EXPECT_EQ(SupportedOS(Manifest(WindowsPath(program.path))), supported);
    }
}

} // namespace
