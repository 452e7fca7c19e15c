// The key-value preferences store: int, float and string values by key.
//
// Values live in memory; Save (and Close, which the program calls at quit) writes them all in one
// SQLite transaction, so a process killed during Save leaves the file with either every old or
// every new value. Without an open store the values live in memory only.
//
// A store file that is not a database, fails its integrity check or holds another schema is
// reported as an error, moved aside to "<path>.damaged" and rebuilt empty; it is never half-read.
//
// A value read as another type than it was stored with gives the default, as on the phone.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  // Makes the file at `path` the current store (the program uses <data-dir>/prefs.db). A store
  // already open is saved and closed first; values set while no store was open are dropped.
  // Returns false when the file cannot be used at all; the store then works in memory.
  static bool Open(const std::string& path);
  // Saves and closes the current store; afterwards the store is in memory and empty.
  static void Close();
  static bool IsOpen();
  // The path of the open store; empty when in memory.
  static const std::string& Path();

  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes every value to the open store. Returns false (and logs) when the write failed; the
  // file then keeps its previous values and the values in memory stay as they are.
  static bool Save();
};

}  // namespace engine
