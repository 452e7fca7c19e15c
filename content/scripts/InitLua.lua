-- The start script: runs once when the script host starts, before the hot-fix scripts.

-- The store through which game tables are handed to scripts (LoadDataToLuaConfigMgr).
ConfigManager = ConfigManager or {}
