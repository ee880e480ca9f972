// Keys, string and double-word values: against Wine's real registry, and over the recording
// platform where a fault must be forced.
#include "RegistryTestSupport.h"

#include "win32_boundary/Ansi.h"

namespace {

using Values = ScratchKey;

// Takes ints so that bytes above 0x7F can stand in the braced list without a narrowing error.
// Appending one by one keeps zero bytes: {0, 0, 0, 0} gives a string of length 4, where a plain
// literal would end at its first NUL.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string result;
    for (int b : bytes)
        result.push_back(static_cast<char>(b));
    return result;
}

// --- LoadFromReg: where the text ends, and which types give text -------------------------------

struct StoredValue {
    const char* what;
    DWORD type;
    std::wstring utf16; // stored as is, no terminator added
    std::wstring expected;
};

TEST_F(Values, LoadFromRegReadsStringDataUpToItsFirstNul) {
    // The cases with a NUL inside pass an explicit length, because a wstring made from the bare
    // literal would stop at the first NUL. "first\0second\0" is 5 + 1 + 6 + 1 = 13 characters, its
    // own terminator included.
    const StoredValue cases[] = {
        {"terminated", REG_SZ, std::wstring(L"C:\\Tools\\WinRAR.exe\0", 20),
         L"C:\\Tools\\WinRAR.exe"},
        {"NUL in the middle", REG_SZ, std::wstring(L"first\0second\0", 13), L"first"},
        {"no NUL at all", REG_SZ, L"unterminated", L"unterminated"},
        {"zero bytes", REG_SZ, L"", L""},
        {"expandable string", REG_EXPAND_SZ, std::wstring(L"%WINDIR%\0", 9), L""},
        {"multi-string", REG_MULTI_SZ, std::wstring(L"one\0two\0\0", 9), L""},
    };
    // Each case overwrites the same value, so its type and length replace those of the case
    // before. The raw write is needed because SaveToReg could not produce the unterminated or
    // zero-byte data.
    for (const auto& c : cases) {
        SetRawText(scratch, L"v", c.type, c.utf16);
        EXPECT_EQ(reg.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L"v"), c.expected) << c.what;
    }
    const DWORD number = 7;
    SetRawValue(scratch, L"v", REG_DWORD, &number, sizeof number);
    EXPECT_EQ(reg.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L"v"), L"") << "double word";
    EXPECT_EQ(reg.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L"missing"), L"");
    // Here the key itself is missing, not just the value; the result is the same empty text.
    EXPECT_EQ(reg.LoadFromReg(HKEY_CURRENT_USER, Below(L"missing"), L""), L"");
}

TEST_F(Values, LoadFromRegReadsTheUnnamedValueOfAMachineKey) {
    // The unnamed value of HKLM\Software is never set in a fresh prefix.
    EXPECT_EQ(reg.LoadFromReg(HKEY_LOCAL_MACHINE, L"Software", L""), L"");
    // An empty value name means the key's unnamed value for writing as well as for reading, so the
    // text must come back through the same empty name.
    reg.SaveToReg(HKEY_CURRENT_USER, scratchPath, L"", L"C:\\Program Files\\WinRAR\\WinRAR.exe");
    EXPECT_EQ(reg.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L""),
              L"C:\\Program Files\\WinRAR\\WinRAR.exe");
}

// --- SaveToReg: what is stored, byte for byte ---------------------------------------------------

TEST_F(Values, SaveToRegStoresTheAnsiTextAndOneNul) {
    // The bytes of code page 1252, the code page of this test program under Wine (it has no
    // UTF-8 manifest); a character it lacks is stored as its default character, '?', never as
    // a look-alike (best fit), and reads back as such.
    ASSERT_EQ(GetACP(), 1252u) << "the expected bytes below are code page 1252's";
    const struct {
        const char* what;
        std::wstring text;
        std::string bytes; // stored, without the NUL that SaveToReg adds
        std::wstring readBack;
    } cases[] = {
        {"empty", L"", "", L""},
        {"ASCII", L"plain text", "plain text", L"plain text"},
        {"in the code page", L"Gr\u00fc\u00dfe \u00e0 Z\u00fcrich \u20ac",
         Bytes(
             {'G', 'r', 0xFC, 0xDF, 'e', ' ', 0xE0, ' ', 'Z', 0xFC, 'r', 'i', 'c', 'h', ' ', 0x80}),
         L"Gr\u00fc\u00dfe \u00e0 Z\u00fcrich \u20ac"},
        {"not in it", L"\u4e2d\u6587 \u0416", "?? ?", L"?? ?"},
        {"look-alikes that best fit would make ASCII: fullwidth letters, quote, backslash; "
         "L with stroke",
         L"\uFF37\uFF49\uFF4E \uFF02\uFF3C \u0141", "??? ?? ?", L"??? ?? ?"},
        {"long", std::wstring(100000, L'x'), std::string(100000, 'x'), std::wstring(100000, L'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reg.SaveToReg(HKEY_CURRENT_USER, scratchPath, L"v", c.text);
        // Read without the class, so that an error made alike in writing and reading cannot cancel
        // itself out.
        const RawValue stored = ReadRawValue(scratch, "v");
        ASSERT_EQ(stored.status, ERROR_SUCCESS);
        EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
        // Empty text therefore stores one byte, the NUL alone, and the long case stores 100001.
        EXPECT_EQ(stored.bytes, c.bytes + '\0') << "n bytes of text store n + 1";
        EXPECT_EQ(reg.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L"v"), c.readBack);
    }
}

TEST_F(Values, SaveToRegReplacesAValueOfAnotherType) {
    // LoadFromReg gives text only for REG_SZ, so reading "now text" back shows that the type
    // changed along with the data.
    reg.SaveRegWord(HKEY_CURRENT_USER, scratchPath, L"v", 5);
    reg.SaveToReg(HKEY_CURRENT_USER, scratchPath, L"v", L"now text");
    EXPECT_EQ(reg.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L"v"), L"now text");
}

TEST_F(Values, SaveToRegCreatesEveryMissingLevel) {
    // SetUp leaves the scratch key empty, so none of the three levels exists before the save.
    const std::wstring deep = Below(L"one\\two\\three");
    reg.SaveToReg(HKEY_CURRENT_USER, deep, L"v", L"deep");
    EXPECT_EQ(reg.LoadFromReg(HKEY_CURRENT_USER, deep, L"v"), L"deep");
    // On a key that exists, CreateRegKey must report true and leave the values in it alone.
    EXPECT_TRUE(reg.CreateRegKey(HKEY_CURRENT_USER, deep));
    EXPECT_EQ(reg.LoadFromReg(HKEY_CURRENT_USER, deep, L"v"), L"deep") << "changed by CreateRegKey";
}

TEST_F(Values, CreateRegKeyTellsWhetherTheKeyExistsAfterwards) {
    // "new" is missing too, so this call has two levels to create.
    EXPECT_TRUE(reg.CreateRegKey(HKEY_CURRENT_USER, Below(L"new\\child")));
    // Asks the platform directly, so that the result of CreateRegKey is not the only evidence. The
    // temporary owner closes the handle at the end of the statement.
    EXPECT_TRUE(OpenRawKey(HKEY_CURRENT_USER, ToAnsi(Below(L"new\\child"))));
    EXPECT_TRUE(reg.CreateRegKey(HKEY_CURRENT_USER, Below(L"new\\child"))) << "already there";
    // An "A" path longer than the platform takes is refused.
    EXPECT_FALSE(reg.CreateRegKey(HKEY_CURRENT_USER, Below(std::wstring(100000, L'k'))));
}

// --- double words -------------------------------------------------------------------------------

TEST_F(Values, SaveRegWordStoresFourLittleEndianBytes) {
    // The lowest byte comes first: 0x12345678 is stored as 78 56 34 12, and the sign bit of
    // INT32_MIN lands in the last byte as 0x80. Negative numbers must read back negative.
    const struct {
        int32_t number;
        std::string bytes;
    } cases[] = {
        {-1, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {0x12345678, Bytes({0x78, 0x56, 0x34, 0x12})},
        {INT32_MIN, Bytes({0x00, 0x00, 0x00, 0x80})},
        {0, Bytes({0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        reg.SaveRegWord(HKEY_CURRENT_USER, Below(L"words"), L"n", c.number);
        // Opened only after the save, because the first SaveRegWord is what creates "words".
        const UniqueKey words = OpenRawKey(scratch, "words");
        ASSERT_TRUE(words);
        const RawValue stored = ReadRawValue(words.get(), "n");
        EXPECT_EQ(stored.type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(stored.bytes, c.bytes) << c.number;
        EXPECT_EQ(reg.ReadRegWord(HKEY_CURRENT_USER, Below(L"words"), L"n"), c.number);
    }
}

TEST_F(Values, ReadRegWordGivesZeroForAnythingButADoubleWord) {
    SetRawText(scratch, L"text", REG_SZ, std::wstring(L"42\0", 3));
    // Right size but wrong type: a reader that checked only the size would give 0x04030201.
    const BYTE four[] = {1, 2, 3, 4};
    SetRawValue(scratch, L"binary", REG_BINARY, four, sizeof four);
    // Right type but wrong size: a reader that took just the first four bytes would give 1, which
    // is why the low byte is not zero.
    const BYTE eight[] = {1, 0, 0, 0, 0, 0, 0, 0};
    SetRawValue(scratch, L"long", REG_DWORD, eight, sizeof eight);
    for (const wchar_t* name : {L"text", L"binary", L"long", L"missing"})
        EXPECT_EQ(reg.ReadRegWord(HKEY_CURRENT_USER, scratchPath, name), 0) << ToAnsi(name);
    EXPECT_EQ(reg.ReadRegWord(HKEY_CURRENT_USER, Below(L"missing"), L"text"), 0);
}

// --- deleting -----------------------------------------------------------------------------------

TEST_F(Values, DeleteRegValueAndDeleteRegKeyRemoveWhatTheyName) {
    // "gone" has a value but no subkeys, since DeleteRegKey takes only a leaf. "kept" is there to
    // show that neither deletion reaches beyond what it names.
    reg.SaveToReg(HKEY_CURRENT_USER, Below(L"gone"), L"v", L"x");
    reg.SaveToReg(HKEY_CURRENT_USER, scratchPath, L"kept", L"y");
    reg.SaveToReg(HKEY_CURRENT_USER, scratchPath, L"v", L"z");
    reg.DeleteRegValue(HKEY_CURRENT_USER, scratchPath, L"v");
    // The raw status tells an absent value from an empty one; LoadFromReg would give empty text
    // for both.
    EXPECT_EQ(ReadRawValue(scratch, "v").status, ERROR_FILE_NOT_FOUND);
    reg.DeleteRegKey(HKEY_CURRENT_USER, Below(L"gone"));
    EXPECT_FALSE(OpenRawKey(scratch, "gone"));
    EXPECT_EQ(reg.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L"kept"), L"y");
}

TEST_F(Values, DeletingWhatIsMissingIsQuietAndChangesNothing) {
    reg.SaveToReg(HKEY_CURRENT_USER, scratchPath, L"kept", L"y");
    // The value name exists in the scratch key but its path does not, so a deletion that fell back
    // to the parent would remove "kept" and fail the checks below.
    reg.DeleteRegValue(HKEY_CURRENT_USER, Below(L"missing"), L"kept");
    reg.DeleteRegValue(HKEY_CURRENT_USER, scratchPath, L"missing");
    reg.DeleteRegKey(HKEY_CURRENT_USER, Below(L"missing"));
    // Here the parent of the named key is missing as well, while in the call before only the last
    // level is.
    reg.DeleteRegKey(HKEY_CURRENT_USER, Below(L"missing\\deeper"));
    EXPECT_EQ(reg.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L"kept"), L"y");
    EXPECT_EQ(reg.SubValueCount(HKEY_CURRENT_USER, scratchPath), 1);
}

// --- forced faults ------------------------------------------------------------------------------

class ValueFaults : public ScratchKey {
  protected:
    // The base SetUp must run first, as it creates the key and sets the path used here. The value
    // is written through `reg`, not `faulty`, so the recorder's counters and handle lists start
    // empty.
    void SetUp() override {
        ScratchKey::SetUp();
        reg.SaveToReg(HKEY_CURRENT_USER, scratchPath, L"v", L"abcdefgh");
    }
    // Every handle that the platform gave out was closed once, and nothing else was closed.
    void ExpectClosedWhatWasObtained() const { EXPECT_EQ(platform.closed, platform.obtained); }
    // Declared before `faulty`, because members are constructed in declaration order and the
    // initializer of `faulty` takes this table.
    RecordingPlatform platform;
    clsRegister faulty{platform.Table()};
};

TEST_F(ValueFaults, ValueThatChangesBetweenTheQueriesGivesWhatTheLastQueryRead) {
    // The value "v" holds "abcdefgh" and its NUL: 9 bytes. Each case makes the size query (no
    // buffer) and the reading queries after it see the value otherwise; `real` reads it.
    using Query = std::function<LONG(int call, RecordingPlatform::QueryFn real, HKEY, LPCSTR,
                                     LPDWORD type, LPBYTE data, LPDWORD size)>;
    // `call` counts from 0, the size query. `queries` is the expected total including it, so 2
    // means one reading query and no retry.
    const struct {
        const char* what;
        Query query;
        std::wstring text;
        int queries;
    } cases[] = {
        {"grew after the size query: read again with its new size",
         [](int call, auto real, HKEY key, LPCSTR name, LPDWORD type, LPBYTE data, LPDWORD size) {
             // Call 0 announces 4 bytes. Call 1 hands those 4 to the real function, which fails
             // with ERROR_MORE_DATA and reports 9; call 2 reads all 9. That makes three queries.
             if (call > 0)
                 return real(key, name, nullptr, type, data, size);
             *type = REG_SZ;
             *size = 4;
             return LONG{ERROR_SUCCESS};
         },
         L"abcdefgh", 3},
        {"keeps growing: empty after a few reads",
         [](int call, auto, HKEY, LPCSTR, LPDWORD type, LPBYTE, LPDWORD size) {
             *type = REG_SZ;
             *size = 4 + call;
             // The announced size goes 4, 5, 6, 7, so each buffer is again too small. After the
             // size query and three failed reads LoadFromReg must give up, or it would loop for as
             // long as the value grows.
             return LONG{call == 0 ? ERROR_SUCCESS : ERROR_MORE_DATA};
         },
         L"", 4},
        {"grew and is no longer text",
         [](int call, auto, HKEY, LPCSTR, LPDWORD type, LPBYTE, LPDWORD size) {
             *type = call == 0 ? REG_SZ : REG_BINARY;
             *size = call == 0 ? 4 : 9;
             // The failing read also reports REG_BINARY, so there must be no second read with 9
             // bytes: the type is checked again before a retry.
             return LONG{call == 0 ? ERROR_SUCCESS : ERROR_MORE_DATA};
         },
         L"", 2},
        {"read as a double word",
         [](int call, auto, HKEY, LPCSTR, LPDWORD type, LPBYTE data, LPDWORD size) {
             *type = call == 0 ? REG_SZ : REG_DWORD;
             // The size query passes no buffer, so the copy must be skipped then. In the reading
             // query the bytes look like text, and only the type reported with them says
             // otherwise; the type from the size query no longer counts.
             if (data != nullptr)
                 memcpy(data, "abcd", 4);
             *size = call == 0 ? 9 : 4;
             return LONG{ERROR_SUCCESS};
         },
         L"", 2},
        {"shrank: only what the reading query wrote",
         [](int call, auto, HKEY, LPCSTR, LPDWORD type, LPBYTE data, LPDWORD size) {
             *type = REG_SZ;
             // Of the 20 announced bytes only 3 are written, and no NUL marks the end. The text
             // must end at the size the reading query returned, without the other 17 bytes of the
             // buffer.
             if (data != nullptr)
                 memcpy(data, "abc", 3); // no NUL
             *size = call == 0 ? 20 : 3;
             return LONG{ERROR_SUCCESS};
         },
         L"abc", 2},
    };
    for (const auto& c : cases) {
        // The lambda below captures this by reference and advances it with each query. It and the
        // platform's own counter start again for each case, or the later cases would see wrong
        // call numbers and totals.
        int call = 0;
        platform.queries = 0;
        platform.query = [&](auto real, HKEY key, LPCSTR name, LPDWORD type, LPBYTE data,
                             LPDWORD size) {
            return c.query(call++, real, key, name, type, data, size);
        };
        EXPECT_EQ(faulty.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L"v"), c.text) << c.what;
        EXPECT_EQ(platform.queries, c.queries) << c.what;
    }
    ExpectClosedWhatWasObtained();
}

TEST_F(ValueFaults, ReadingQueryGetsABufferOfExactlyTheAnnouncedSize) {
    for (const DWORD announced : {0ul, 1ul, 255ul, 100000ul}) {
        // A marker that differs from each announced size, so a reading query that never came
        // cannot pass for a correct one.
        DWORD sizeHandedOver = 0xDEAD;
        bool bufferGiven = false;
        // The data has no NUL: the reading query fills every byte it is told it has.
        platform.query = [&](auto, HKEY, LPCSTR, LPDWORD type, LPBYTE data, LPDWORD size) -> LONG {
            *type = REG_SZ;
            // A null buffer is what marks the size query. For 0 bytes the class must therefore
            // still pass a non-null pointer, or its read would be taken for another size query.
            if (data == nullptr) {
                *size = announced;
                return ERROR_SUCCESS;
            }
            bufferGiven = true;
            sizeHandedOver = *size;
            // Writes as many bytes as the class claims to have, so the length of the text can come
            // only from the returned size: 255 announced bytes give 255 characters.
            memset(data, 'q', *size);
            return ERROR_SUCCESS;
        };
        EXPECT_EQ(faulty.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L"v"),
                  std::wstring(announced, L'q'));
        EXPECT_TRUE(bufferGiven) << "a valid buffer, even for 0 bytes";
        EXPECT_EQ(sizeHandedOver, announced);
    }
    ExpectClosedWhatWasObtained();
}

TEST_F(ValueFaults, SizeThatCannotBeAllocatedGivesEmptyText) {
    // The first is the largest DWORD: adding 1 for a terminator in 32-bit arithmetic would wrap to
    // 0 and ask for a tiny buffer. The second is 16 bytes short of 2 GiB.
    for (const DWORD announced : {0xFFFFFFFFul, 0x7FFFFFF0ul}) {
        bool bufferGiven = false;
        platform.query = [&](auto, HKEY, LPCSTR, LPDWORD type, LPBYTE data, LPDWORD size) -> LONG {
            *type = REG_SZ;
            if (data != nullptr)
                bufferGiven = true; // only a buffer of the full size would be allowed here
            *size = announced;
            // Should a reading query come after all, it writes nothing and fails, so the test
            // reports it through `bufferGiven` without touching the memory.
            return data == nullptr ? ERROR_SUCCESS : ERROR_MORE_DATA;
        };
        EXPECT_EQ(faulty.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L"v"), L"") << announced;
        EXPECT_FALSE(bufferGiven) << announced;
    }
    ExpectClosedWhatWasObtained();
}

TEST_F(ValueFaults, KeyThatCanBeNeitherCreatedNorOpenedGetsNothingWritten) {
    // Both faults are needed, so that neither opening nor creating can supply a handle.
    platform.failOpen = true;
    platform.failCreate = true;
    EXPECT_FALSE(faulty.CreateRegKey(HKEY_CURRENT_USER, scratchPath));
    // The writers and DeleteRegValue return nothing, so their restraint shows only in the counters
    // below and in the value left unchanged.
    faulty.SaveToReg(HKEY_CURRENT_USER, scratchPath, L"v", L"new");
    faulty.SaveRegWord(HKEY_CURRENT_USER, scratchPath, L"v", 1);
    EXPECT_EQ(faulty.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L"v"), L"");
    EXPECT_EQ(faulty.ReadRegWord(HKEY_CURRENT_USER, scratchPath, L"v"), 0);
    faulty.DeleteRegValue(HKEY_CURRENT_USER, scratchPath, L"v");
    EXPECT_EQ(platform.sets, 0);
    EXPECT_EQ(platform.queries, 0);
    // No handle was obtained, so there is none to close; even closing a null handle would be
    // recorded here.
    EXPECT_TRUE(platform.closed.empty());
    // Read through `reg`, which uses the real platform, because `faulty` still cannot open the
    // key.
    EXPECT_EQ(reg.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L"v"), L"abcdefgh");
}

TEST_F(ValueFaults, FailedWriteIsQuietAndClosesTheKey) {
    // Only the write fails; the key is still opened or created, so each call holds a handle that
    // it must close on the failure path.
    platform.failSet = true;
    faulty.SaveToReg(HKEY_CURRENT_USER, scratchPath, L"v", L"new");
    faulty.SaveRegWord(HKEY_CURRENT_USER, scratchPath, L"v", 1);
    // Two attempts and two handles show that both calls got as far as the write and did not stop
    // earlier, and that neither tried a second time.
    EXPECT_EQ(platform.sets, 2);
    EXPECT_EQ(platform.obtained.size(), 2u);
    ExpectClosedWhatWasObtained();
    EXPECT_EQ(reg.LoadFromReg(HKEY_CURRENT_USER, scratchPath, L"v"), L"abcdefgh");
}

} // namespace
