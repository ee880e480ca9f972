// The manifest that bitpanel.exe carries declares the same Windows versions as stashrun.exe's,
// so that Windows runs the panel with the behaviour of today's programs rather than the one it
// keeps for Vista's. Read from the built executables, as the system's loader reads them.

#include "tests/Handles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The embedded application manifest (resource 1 of type RT_MANIFEST) as text; empty when
// there is none.
std::string ManifestOf(const char* program) {
    const UniqueModule module(LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module)
        return {};
    const HRSRC found = FindResourceA(module.get(), MAKEINTRESOURCEA(1), RT_MANIFEST);
    const HGLOBAL loaded = found ? LoadResource(module.get(), found) : nullptr;
    const auto* text = static_cast<const char*>(loaded ? LockResource(loaded) : nullptr);
    return text ? std::string(text, SizeofResource(module.get(), found)) : std::string();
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

TEST(ManifestTest, DeclaresTheSameWindowsVersionsAsStashrun) {
    const std::string panel = ManifestOf(BITPANEL_EXE);
    const std::string stashrun = ManifestOf(STASHRUN_EXE);
    ASSERT_FALSE(panel.empty()) << "no manifest in " << BITPANEL_EXE;
    ASSERT_FALSE(stashrun.empty()) << "no manifest in " << STASHRUN_EXE;
    const std::vector<std::string> declared = SupportedOS(panel);
    EXPECT_EQ(declared, SupportedOS(stashrun));
    // Windows 10 and 11 share one Id.
    EXPECT_NE(std::find(declared.begin(), declared.end(), "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"),
              declared.end());
}

} // namespace
