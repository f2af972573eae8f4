#pragma once
// Clearing of the app's caches: everything directly inside Library goes except the settings
// ("Preferences") and an entry named "Documents". Called at a version change, before outside
// logins, at logout and from the settings screen.

class MMCacheManager {
public:
    // Answers YES (a deletion never reports a failure).
    static bool clearCache();
};
