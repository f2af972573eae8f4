/*
 * Compares the requests the development server received with those its README describes.
 * AppRequestsTable::read turns the README's headings, sentences and table rows into lookups by
 * request name. SentRequests::note reduces a received request to its name, parameter keys and
 * shape, and keeps the first example of each shape and parameter. SentRequests::outside then sets
 * these records against a table and returns one line of text per difference, so an empty result
 * means that the two agree. Both methods take the same mutex, since they share the recorded maps.
 */
#include "AppRequestsTable.h"

#include "FormDecoding.h"

#include <fstream>
#include <sstream>
#include <string_view>

namespace testing_support {

namespace {

// Where the API routes start; the pairs follow the route.
constexpr std::string_view ApiRoutesRoot = "/index.php/Mobile/";

// The keys of a query ("a=1&b=2") or a form body.
std::vector<std::string> keysOf(const std::string& pairs) {
    std::vector<std::string> keys;
    std::stringstream fields(pairs);
    std::string field;
    while (std::getline(fields, field, '&')) {
        if (!field.empty()) {
            // Decoding follows the split, so an encoded '&' or '=' inside a key does not cut it. A
            // field without '=' is taken whole.
            keys.push_back(devserver::formDecoded(field.substr(0, field.find('='))));
        }
    }
    return keys;
}

bool isFormPost(const devserver::ReceivedRequest& received) {
    // Searches within the header because a charset may follow the type; a missing header counts as
    // empty.
    return received.method == "POST" &&
           received.header("Content-Type").value_or("").find("x-www-form-urlencoded") != std::string::npos;
}

// A picture, wherever a reply puts it, or a page under /static/: a file, asked with no parameter.
bool isFile(const devserver::ReceivedRequest& received) {
    if (received.path.rfind("/static/", 0) == 0) {
        return true;
    }
    std::string extension = std::filesystem::path(received.path).extension().string();
    bool picture = extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".gif";
    // A picture path with a query is not a plain file, so it is recorded and must be described
    // like other requests.
    return picture && !received.isApi() && received.target.find('?') == std::string::npos;
}

std::string asSent(const devserver::ReceivedRequest& received) {
    // Limits the body quoted in a message; bodies that are not forms, such as uploads, are left
    // out altogether.
    constexpr size_t ShownBody = 300;
    std::string shown = received.method + " " + received.target;
    if (isFormPost(received) && !received.body.empty()) {
        shown += " " + received.body.substr(0, ShownBody);
    }
    return shown;
}

// Whether an API request's path carries pairs after its action.
bool hasPathPairs(const devserver::ReceivedRequest& received) {
    if (!received.isApi()) {
        return false;
    }
    std::string path = received.target.substr(0, received.target.find('?'));
    // Relies on the isApi() check above: substr throws if the path is shorter than the root. For
    // "Shop/list/id/5" the second slash is at 9 and text follows it, so there are pairs;
    // "Shop/list/" ends at that slash and has none.
    std::string afterRoot = path.substr(ApiRoutesRoot.size());
    size_t action = afterRoot.find('/');
    size_t pairs = action == std::string::npos ? std::string::npos : afterRoot.find('/', action + 1);
    return pairs != std::string::npos && pairs + 1 < afterRoot.size();
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

} // namespace

// Worded to follow "it came as" in a message, for example "POST with pairs in its path with a
// query".
std::string SentShape::words() const {
    std::string text = method;
    if (pathPairs) {
        text += " with pairs in its path";
    }
    if (query) {
        text += " with a query";
    }
    if (multipart) {
        text += " as a multipart upload";
    }
    return text;
}

SentRequest sentBy(const devserver::ReceivedRequest& received) {
    // An API request is named "controller/action", which is the form the README headings must use;
    // others go by their path.
    SentRequest sent{received.isApi() ? received.controller + "/" + received.action : received.path, {}, {}};
    sent.shape.method = received.method;
    sent.shape.pathPairs = hasPathPairs(received);
    sent.shape.query = received.target.find('?') != std::string::npos;
    sent.shape.multipart = startsWith(received.header("Content-Type").value_or(""), "multipart/");
    // An API request's pairs are its path's and, posted as a form, its body's (a page's form too).
    for (const auto& [key, value] : received.pairs) {
        sent.parameters.push_back(key);
    }
    // The query is read for API requests and pages alike. A key may then be listed twice, which
    // does no harm because note() records a parameter once.
    if (size_t query = received.target.find('?'); query != std::string::npos) {
        for (const std::string& key : keysOf(received.target.substr(query + 1))) {
            sent.parameters.push_back(key);
        }
    }
    // An API request's form keys were already taken from its pairs, so only the forms of other
    // requests are read here.
    if (!received.isApi() && isFormPost(received)) {
        for (const std::string& key : keysOf(received.body)) {
            sent.parameters.push_back(key);
        }
    }
    return sent;
}

// Reads line by line, with the last "### `" heading deciding which request the following lines
// belong to. A file that cannot be opened gives an empty table.
AppRequestsTable AppRequestsTable::read(const std::filesystem::path& readme) {
    std::ifstream in(readme);
    AppRequestsTable table;
    std::string line;
    std::string request;
    while (std::getline(in, line)) {
        if (line.rfind("### `", 0) == 0) {
            // The prefix is five characters long, so "### `Shop/list`" yields "Shop/list".
            request = line.substr(5, line.find('`', 5) - 5);
            // Creates the entry even if no parameter row follows, so a request without parameters
            // still counts as described.
            table.m_rows[request];
        } else if (!request.empty() && !line.empty() && line[0] != '|' && !table.m_howSent.contains(request)) {
            // Only the first line of prose under a heading is kept, as the statement of how the
            // request is sent; misstates() reads its opening words.
            table.m_howSent[request] = line;
        } else if (line.rfind("## ", 0) == 0) {
            // Rows after this heading belong to no request until the next "### `" heading.
            request.clear();
        } else if (!request.empty() && line.rfind("| `", 0) == 0) {
            table.m_rows[request].insert(line.substr(3, line.find('`', 3) - 3));
        } else if (constexpr std::string_view Reply = "| reply `"; !request.empty() && line.rfind(Reply, 0) == 0) {
            // Reply fields are kept apart from the parameters, so describing a field of the reply
            // does not make a parameter of that name count as described.
            table.m_replyRows[request].insert(line.substr(Reply.size(), line.find('`', Reply.size()) - Reply.size()));
        }
    }
    return table;
}

const AppRequestsTable& AppRequestsTable::ofLocalServer() {
    // The README is read once, at the first call; initialisation of a local static is thread-safe.
    static const AppRequestsTable table = read(ZORVA_DEVSERVER_README);
    return table;
}

bool AppRequestsTable::names(const std::string& request, const std::string& parameter) const {
    auto found = m_rows.find(request);
    return found != m_rows.end() && found->second.contains(parameter);
}

bool AppRequestsTable::namesReply(const std::string& request, const std::string& field) const {
    auto found = m_replyRows.find(request);
    if (found == m_replyRows.end()) {
        return false;
    }
    // Tries the field and then each holder above it: "data.list.id", "data.list", "data".
    // Describing a holder thus covers what lies below it. The check for a dot ends the loop before
    // erase could be given npos, which would throw.
    for (std::string holder = field;; holder.erase(holder.rfind('.'))) {
        if (found->second.contains(holder)) {
            return true;
        }
        if (holder.find('.') == std::string::npos) {
            return false;
        }
    }
}

// Gives the README's own words when they contradict the shape, and nothing when they agree or the
// README says nothing.
std::optional<std::string> AppRequestsTable::misstates(const std::string& request, const SentShape& shape) const {
    auto found = m_howSent.find(request);
    if (found == m_howSent.end()) {
        return std::nullopt;
    }
    const std::string& said = found->second;
    // A statement that opens in none of the ways below is not checked, so it accepts any shape.
    bool right = true;
    if (startsWith(said, "GET without pairs")) {
        right = shape.method == "GET" && !shape.pathPairs && !shape.query;
    } else if (startsWith(said, "GET path")) {
        // Pairs in the path are allowed here but not required; only a query or another method
        // contradicts the statement.
        right = shape.method == "GET" && !shape.query;
    } else if (startsWith(said, "POST form")) {
        right = shape.method == "POST" && !shape.pathPairs && !shape.query && !shape.multipart;
    } else if (startsWith(said, "POST") && said.find("pairs in the path") != std::string::npos) {
        right = shape.method == "POST" && shape.pathPairs;
    } else if (startsWith(said, "Signed multipart upload")) {
        right = shape.method == "POST" && shape.multipart;
    }
    if (right) {
        return std::nullopt;
    }
    // Cuts the statement at its first bracket or semicolon and drops trailing spaces: "POST form
    // (signed)" becomes "POST form".
    std::string words = said.substr(0, said.find_first_of("(;"));
    return words.substr(0, words.find_last_not_of(' ') + 1);
}

void SentRequests::note(const devserver::ReceivedRequest& received) {
    if (isFile(received)) {
        return;
    }
    // The request is taken apart before the lock, which then covers only the changes to the maps.
    SentRequest sent = sentBy(received);
    std::lock_guard lock(m_mutex);
    std::map<SentShape, AsSent>& shapes = m_requests[sent.request];
    if (!shapes.contains(sent.shape)) {
        shapes[sent.shape] = asSent(received);
    }
    // Makes an entry even for a request without parameters; outside() looks it up with at(), which
    // would throw if it were absent.
    std::map<std::string, AsSent>& parameters = m_parameters[sent.request];
    for (const std::string& parameter : sent.parameters) {
        if (!parameters.contains(parameter)) {
            parameters[parameter] = asSent(received);
        }
    }
}

std::vector<std::string> SentRequests::outside(const AppRequestsTable& table,
                                               const std::set<std::string>& leftOut) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> lines;
    for (const auto& [request, shapes] : m_requests) {
        if (leftOut.contains(request)) {
            continue;
        }
        if (!table.names(request)) {
            // One line is enough for a request that is not described; its shapes and parameters
            // are not compared. There is a first shape to quote because note() adds one whenever
            // it adds a request.
            lines.push_back("tools/devserver/README.md does not name the request " + request +
                            " (as sent: " + shapes.begin()->second + ")");
            continue;
        }
        for (const auto& [shape, sentSo] : shapes) {
            if (std::optional<std::string> said = table.misstates(request, shape)) {
                lines.push_back("tools/devserver/README.md says " + request + " is sent as \"" + *said +
                                "\", but it came as " + shape.words() + " (as sent: " + sentSo + ")");
            }
        }
        for (const auto& [parameter, sentWith] : m_parameters.at(request)) {
            if (!table.names(request, parameter)) {
                lines.push_back("tools/devserver/README.md does not say how the server honours " + request + "'s " +
                                parameter + " (as sent: " + sentWith + ")");
            }
        }
    }
    return lines;
}

} // namespace testing_support
