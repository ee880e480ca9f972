// Placeholder so that the tree builds; the operations are filled in with the registry work.
#include "stashrun/registry/clsRegister.h"

clsRegister::clsRegister() noexcept = default;
bool clsRegister::CreateRegKey(HKEY, const std::wstring&) const { return false; }
std::wstring clsRegister::LoadFromReg(HKEY, const std::wstring&, const std::wstring&) const { return {}; }
void clsRegister::SaveToReg(HKEY, const std::wstring&, const std::wstring&, const std::wstring&) const {}
int32_t clsRegister::ReadRegWord(HKEY, const std::wstring&, const std::wstring&) const { return 0; }
void clsRegister::SaveRegWord(HKEY, const std::wstring&, const std::wstring&, int32_t) const {}
void clsRegister::DeleteRegKey(HKEY, const std::wstring&) const {}
void clsRegister::DeleteRegValue(HKEY, const std::wstring&, const std::wstring&) const {}
std::optional<int32_t> clsRegister::SubKeyCount(HKEY, const std::wstring&) const { return {}; }
std::wstring clsRegister::SubKeyName(HKEY, const std::wstring&, int32_t) const { return {}; }
int32_t clsRegister::SubValueCount(HKEY, const std::wstring&) const { return 0; }
std::wstring clsRegister::SubValueName(HKEY, const std::wstring&, int32_t) const { return {}; }
std::wstring clsRegister::SubValueType(HKEY, const std::wstring&, int32_t) const { return {}; }
