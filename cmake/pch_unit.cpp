// Compiled once so its precompiled header can be shared by every target.
