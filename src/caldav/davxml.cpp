/*
 * Reads a WebDAV multistatus answer into plain structs with libxml2, and escapes text for request
 * bodies. The parser first checks the document as a whole, then walks its response, propstat and
 * prop elements by namespace and name. Texts are copied into strings, so the result does not refer
 * to the tree, which is freed on return. Unknown elements are passed over, so a server may send
 * extra properties.
 */
#include "caldav/davxml.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace vt {
namespace {

constexpr const char *kDav = "DAV:";
constexpr const char *kCalDav = "urn:ietf:params:xml:ns:caldav";
constexpr const char *kCalServer = "http://calendarserver.org/ns/";

// Compares the namespace URI and not the prefix, which each server picks for itself. The type is
// tested first because text and comment nodes can lie between the elements.
bool is(const xmlNode *node, const char *ns, const char *name)
{
    return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char *>(node->ns->href), ns) == 0 &&
           std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// Looks at direct children and returns the first match. A null node gives null, so a failed lookup
// can be passed on.
const xmlNode *child(const xmlNode *node, const char *ns, const char *name)
{
    for (const xmlNode *c = node ? node->children : nullptr; c; c = c->next)
        if (is(c, ns, name))
            return c;
    return nullptr;
}

std::string text(const xmlNode *node)
{
    // The content comes back as a new allocation that must be freed here, hence the copy.
    xmlChar *content = xmlNodeGetContent(node);
    std::string out = content ? reinterpret_cast<const char *>(content) : "";
    xmlFree(content);
    return out;
}

// The code of "HTTP/1.1 404 Not Found"; 0 when it cannot be read.
int statusCode(const std::string &line)
{
    const auto space = line.find(' ');
    if (space == std::string::npos)
        return 0;
    // In "HTTP/1.1 404 Not Found" the space is at index 8, so atoi starts at 9 and stops after
    // 404. Without digits it gives 0, which fails the 2xx test.
    return std::atoi(line.c_str() + space + 1);
}

std::string trimmed(std::string s)
{
    const char *blanks = " \t\r\n";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // s holds a non-blank character here, so the search from the end cannot fail.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

struct DocFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

} // namespace

std::optional<DavMultistatus> parseMultistatus(std::string_view xml, std::string &error)
{
    // NONET: nothing is fetched; no NOENT/DTDLOAD: entities stay unexpanded;
    // no HUGE: libxml2 keeps its limits on entity amplification and node size.
    std::unique_ptr<xmlDoc, DocFree> doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "multistatus.xml",
                                                       nullptr,
                                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        error = "the server's answer is not well-formed XML";
        return std::nullopt;
    }
    // A multistatus never needs a DTD; one with entities could make the
    // texts read below grow without end.
    if (doc->intSubset || doc->extSubset) {
        error = "the server's answer declares a DTD, which a WebDAV answer never has";
        return std::nullopt;
    }
    const xmlNode *root = xmlDocGetRootElement(doc.get());
    if (!is(root, kDav, "multistatus")) {
        error = "the server's answer is not a WebDAV multistatus";
        return std::nullopt;
    }
    DavMultistatus out;
    for (const xmlNode *r = root->children; r; r = r->next) {
        if (is(r, kDav, "sync-token")) {
            out.syncToken = trimmed(text(r));
            continue;
        }
        if (!is(r, kDav, "response"))
            continue;
        DavResponse resp;
        const xmlNode *href = child(r, kDav, "href");
        // Without an href the response cannot be tied to an event, so it is left out.
        if (!href)
            continue;
        resp.href = trimmed(text(href));
        // A status directly under the response speaks for the whole resource, such as a removed
        // event; without one, resp.status keeps its default.
        if (const xmlNode *st = child(r, kDav, "status"))
            resp.status = statusCode(text(st));
        for (const xmlNode *ps = r->children; ps; ps = ps->next) {
            if (!is(ps, kDav, "propstat"))
                continue;
            const xmlNode *st = child(ps, kDav, "status");
            // Properties are grouped by status, and those the server lacks come in a group with
            // 404, often as empty elements. Reading them would turn a missing ctag into an empty
            // one.
            if (!st || statusCode(text(st)) / 100 != 2)
                continue;
            const xmlNode *prop = child(ps, kDav, "prop");
            // Calendar data is kept exactly as sent, while ETags and tokens lose the blanks that
            // indented XML can put around them.
            for (const xmlNode *p = prop ? prop->children : nullptr; p; p = p->next) {
                if (is(p, kDav, "getetag"))
                    resp.etag = trimmed(text(p));
                else if (is(p, kCalDav, "calendar-data"))
                    resp.calendarData = text(p);
                else if (is(p, kCalServer, "getctag"))
                    resp.ctag = trimmed(text(p));
                else if (is(p, kDav, "sync-token"))
                    resp.syncToken = trimmed(text(p));
                else if (is(p, kDav, "resourcetype"))
                    resp.isCalendar = child(p, kCalDav, "calendar") != nullptr;
            }
        }
        out.responses.push_back(std::move(resp));
    }
    return out;
}

std::string xmlEscape(std::string_view in)
{
    std::string out;
    out.reserve(in.size());
    // A single pass keeps the "&" of an inserted entity from being escaped again. Both kinds of
    // quotes are covered, so the result also fits inside an attribute.
    for (char c : in) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace vt
