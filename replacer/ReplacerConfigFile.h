// Replacer's own configuration file: the same format, records and operations as the program's
// ConfigFile, with two differences. There is no safe mode: every path is read and written as
// given. And keys are kept exactly as written: a '*' in a key stays a '*' (the shared reader
// would number such keys).
//
// The content is held by a ::ConfigFile; keys pass through it in a protected spelling in which
// a '*' cannot be seen, so that the shared parser leaves them alone, and are spelled back when
// the file is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/config/ConfigFile.h"

namespace replacer {

struct ConfigRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class ConfigFile {
 public:
  ConfigFile() = default;
  ~ConfigFile() = default;

  // Reads a file (see ::ConfigFile::Load for keepContent and skipIfUnchanged).
  bool Load(std::string_view path, bool skipIfUnchanged = false, bool keepContent = false);
  // Writes the content through a temporary file renamed over the target.
  bool Save(std::string_view path, bool blankLines = true, bool comments = true, bool sorted = false);

  void LoadFromText(std::string_view text, bool keepContent = false);
  std::string SaveToText(bool blankLines = true, bool comments = true, bool sorted = false) const;

  const char* GetString(std::string_view section, std::string_view key, const char* defaultText = nullptr,
                        const char* comment = nullptr);
  std::int32_t GetInt(std::string_view section, std::string_view key, const char* defaultText = nullptr,
                      const char* comment = nullptr);
  bool SetString(std::string_view section, std::string_view key, const char* value, const char* comment = nullptr);
  bool SetString(std::string_view section, std::string_view key, const std::string& value,
                 const char* comment = nullptr);
  bool SetInt(std::string_view section, std::string_view key, std::int32_t value, const char* comment = nullptr);

  // GetInt with the default written as a decimal number and no comment.
  std::int32_t GetIntWithDefault(std::string_view section, std::string_view key, int defaultValue);
  bool GetBool(std::string_view section, std::string_view key, const char* defaultText = nullptr,
               const char* comment = nullptr);
  bool GetBoolWithDefault(std::string_view section, std::string_view key, int defaultValue);
  // "left,top,right,bottom".
  bool SetRect(std::string_view section, std::string_view key, const ConfigRect& rect, const char* comment = nullptr);

  const std::string& GetPath() const { return path_; }
  void Clear();

  // The protected spelling of a key and back.
  static std::string ProtectKey(std::string_view key);
  static std::string UnprotectKey(std::string_view key);

 private:
  ::ConfigFile content_;
  std::string path_;
  bool stampKnown_ = false;
  std::int64_t stampTimeNs_ = 0;
  std::uint64_t stampSize_ = 0;
};

}  // namespace replacer
