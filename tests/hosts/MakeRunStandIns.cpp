/*
 * Builds bash scripts that speak HTTP through bash's own /dev/tcp, and puts scripts on disk as
 * runnable programs.
 */
#include "MakeRunStandIns.h"

#include "FileText.h"

namespace make_run_test {

void writeProgram(const std::filesystem::path& file, const std::string& script) {
    std::filesystem::create_directories(file.parent_path());
    testing_support::writeText(file, script);
    // Starting the file by its path needs the execute bit.
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

std::string standInWindow(const std::filesystem::path& replies, const std::string& requests) {
    // LC_ALL=C makes ${#4} count bytes, so Content-Length is right for UTF-8 bodies: 好 counts 3,
    // not 1. `cat` reads until the server closes the connection, as HTTP/1.0 expects, so requests
    // run one after another.
    return "#!/usr/bin/env bash\nset -eu\nexport LC_ALL=C\n"
           "base=$(sed -n 's/.*\"api_base\": *\"http:\\/\\/\\([^\"]*\\)\".*/\\1/p' \"$ZORVA_CONFIG\")\n"
           "send() {\n"
           "  exec 3<>\"/dev/tcp/${base%:*}/${base##*:}\"\n"
           "  printf '%s %s HTTP/1.0\\r\\nHost: %s\\r\\n%sContent-Length: %d\\r\\n\\r\\n%s' "
           "\"$1\" \"$2\" \"$base\" \"$3\" \"${#4}\" \"$4\" >&3\n"
           "  cat <&3 >> '" +
           replies.string() + "'\n  exec 3<&-\n}\n" + requests;
}

} // namespace make_run_test
