/*
 * Reads the protection setting from the registry store and checks protected commands against it.
 * LoadProtection fetches the stored text, renders a DWORD value as hex digits, and decodes it with
 * ReadProtectionSetting into the engine's group bits. If the store cannot be read, every protected
 * group is switched on. ConfirmProtected checks those bits, and asks the user first when group 4
 * is on. It reports error 99 and returns false on refusal. Program registry writes go through
 * ProtectedRegistryUpdate, which calls ConfirmProtected before touching the store.
 */
#include "lang/engine/safety.h"

#include <algorithm>
#include <cstdio>

#include "lang/engine/engine.h"
#include "lang/text/utf.h"

namespace rvk::engine {

namespace {

constexpr TextView kDamagedMessage = u"保護機能の設定が壊れています。";
constexpr TextView kUnreadableMessage =
    u"保護機能の設定を読めません。この実行では、保護の対象になる命令（レジストリ・ファイルの書き込み、システム、"
    u"ネイティブコード）をすべて止めます。\\n%1";
// The error number reported on every refusal, with the statement's text.
constexpr int kProtectedErrorNumber = 99;

int DigitOf(char16_t c) { return (c >= u'0' && c <= u'9') ? c - u'0' : -1; }

Text SettingText(const platform::RegistryValue& value) {
  switch (value.kind) {
    case platform::RegistryValue::Kind::kDword: {
      char digits[16];
      // A DWORD setting becomes eight upper-case hex digits; the letters A to F are then
      // non-digits to ReadProtectionSetting and repeat the group before them.
      std::snprintf(digits, sizeof digits, "%08X", value.dword);
      return text::FromAscii(digits);
    }
    case platform::RegistryValue::Kind::kString:
    case platform::RegistryValue::Kind::kOther:
      break;
  }
  return value.text;
}

Text StatementTextWithoutMarks(const Statement* statement) {
  if (!statement) return {};
  Text text = statement->Text;
  // The statement's internal marks are stripped so the user sees the text as written.
  std::erase(text, kMark);
  return text;
}

// The command being executed; outside a command (a function called from an assignment), the line being run.
const Statement* StatementInProgress(const Engine& engine) {
  if (engine.CurrentStatement) return engine.CurrentStatement;
  // A unit or index outside its range yields null, and the refusal is then reported without
  // statement text.
  if (engine.CurrentUnit < 0 || static_cast<size_t>(engine.CurrentUnit) >= engine.Context.Units.size()) return nullptr;
  const std::vector<Statement>& statements = engine.Context.Units[static_cast<size_t>(engine.CurrentUnit)].Statements;
  if (engine.CurrentIndex < 0 || static_cast<size_t>(engine.CurrentIndex) >= statements.size()) return nullptr;
  return &statements[static_cast<size_t>(engine.CurrentIndex)];
}

}  // namespace

ProtectionSetting ReadProtectionSetting(TextView setting) {
  ProtectionSetting result;
  // A missing or non-digit first character counts as parity 0.
  const int parity = setting.empty() ? 0 : std::max(DigitOf(setting.front()), 0);
  int sum = 0;
  int group = 0;
  // Only the characters strictly between the first and last are groups, so a setting of two
  // characters or fewer switches nothing on. Each character adds its group to the sum, repeats
  // included.
  for (size_t i = 1; i + 1 < setting.size(); ++i) {
    // A non-digit keeps the group before it; at the start that is group 0.
    if (const int digit = DigitOf(setting[i]); digit >= 0) group = digit;
    result.groups.set(static_cast<size_t>(group));
    sum += group;
  }
  if (setting.size() >= 2) {
    // The check digit adds its value minus 5. Example: "1235" sets groups 2 and 3, sum 5, plus 5−5
    // = 5; 5 % 2 = 1 matches parity 1, so intact. "13" gives sum −2; −2 % 2 = 0 ≠ 1, so damaged.
    if (const int check = DigitOf(setting.back()); check >= 0) sum += check - 5;
  }
  // The remainder takes the sign of the sum, so a negative sum never matches a parity digit.
  result.intact = parity == sum % 2;
  return result;
}

Text StoredProtectionSetting(std::string* error) {
  const std::optional<platform::RegistryValue> value =
      platform::RegistryStore().Read(platform::kProtectionKey, platform::kProtectionValueName, error);
  return value ? SettingText(*value) : Text();
}

void Engine::LoadProtection() {
  // Cleared first so bits from an earlier load never survive.
  protectionGroups_.reset();
  std::string error;
  const Text stored = StoredProtectionSetting(&error);
  if (!error.empty()) {
    // A store that exists but cannot be read cannot say what is allowed: every protected group is refused.
    for (int group = kRegistryGroup; group <= kNativeCodeGroup; ++group) protectionGroups_.set(static_cast<size_t>(group));
    ReportErrorText(Text(kUnreadableMessage), 0, kInformationIcon, text::FromUtf8(error));
    return;
  }
  const ProtectionSetting setting = ReadProtectionSetting(stored);
  protectionGroups_ = setting.groups;
  // A damaged setting is still applied as decoded; the only effect is an informational message.
  if (!setting.intact) ReportErrorText(Text(kDamagedMessage), 0, kInformationIcon);
}

bool Engine::ConfirmProtected(int group) {
  bool refused = false;
  if (group == kNativeCodeGroup) {
    refused = protectionGroups_[kSystemGroup] || protectionGroups_[kNativeCodeGroup];
  } else if (group >= 0 && group < kNativeCodeGroup) {
    refused = protectionGroups_[static_cast<size_t>(group)];
  }
  const Text statement = StatementTextWithoutMarks(StatementInProgress(*this));
  if (protectionGroups_[kAskFirstGroup]) {
    // Asked even when the command is refused anyway, so the user sees every attempt.
    const Text question = Text(u"システムに影響を及ぼす可能性がある命令を実行しようとしています。") + Text(kLineBreak) +
                          u"この命令を実行しますか？" + Text(kLineBreak) + statement;
    int answer = kNo;
    try {
      answer = dialogs().MessageBox(question, kWarningIcon + kYesNo, Title);
    } catch (const DialogUnavailable&) {
      answer = kNo;  // nobody could be asked
    }
    // Any answer other than yes counts as a refusal.
    if (answer != kYes) refused = true;
  }
  if (refused) ReportError(kProtectedErrorNumber, kStopIcon, statement);
  // True lets the caller go ahead; on false the error has already been reported.
  return !refused;
}

bool ProtectedRegistryUpdate(Engine& engine, const std::function<bool(platform::RegistryData&)>& change,
                             std::string* error) {
  // When refused, the store is never opened.
  if (!engine.ConfirmProtected(kRegistryGroup)) {
    if (error) *error = "refused by the protection setting";
    return false;
  }
  return platform::RegistryStore().Update(change, error);
}

bool ProtectedRegistryWrite(Engine& engine, TextView key, TextView name, TextView value, std::string* error) {
  bool storable = true;
  const bool done = ProtectedRegistryUpdate(engine, [&](platform::RegistryData& data) {
    // The callback records whether the data accepted the key, name and value, since Update's
    // result alone does not say so.
    storable = data.Set(key, name, platform::RegistryValue::String(Text(value)));
    return storable;
  }, error);
  // A rejected key or value overrides whatever message the store left in `error`.
  if (!storable && error) *error = "a key path or value name holds a control character or a lone surrogate";
  return done && storable;
}

}  // namespace rvk::engine
