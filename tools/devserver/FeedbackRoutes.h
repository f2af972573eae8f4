#pragma once
// The feedback service's side, which the local server stands in for: "/feedback" takes a post of
// the app's feedback page (a form: the application key "app_key" and "post", Base64 of the posted
// JSON object) and keeps it with its user, text, QQ number and time among what requests change, so
// that it lasts a restart under `make run`; a line tells the person running the server of it. A GET
// of "/feedback" is for that person: every feedback kept, the newest first, as plain text.

#include <memory>

namespace devserver {

class AccountBook;
class DevServer;
class ToldLines;
struct Options;

// A post is taken with Options::feedbackAppKey only; its user is the account of the post's
// "contact" "uid", as `accounts` knows it.
void addFeedbackRoutes(DevServer& server, const Options& options, std::shared_ptr<AccountBook> accounts,
                       std::shared_ptr<ToldLines> told);

} // namespace devserver
