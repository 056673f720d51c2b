// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkAddresses.h"

namespace wiedhaak {

// Turns stored address texts into links, or into nothing when a text does not pass. Both functions
// look through the characters before QUrl parses the text, and StrictMode keeps QUrl from
// repairing a malformed one.
std::optional<QUrl> MailLink(const QString& address) {
    if (address.isEmpty()) {
        return QUrl("mailto:");
    }
    if (address.count('@') != 1 || address.startsWith('@') || address.endsWith('@')) {
        return std::nullopt;
    }
    for (QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control || QStringLiteral("?&%#/").contains(c)) {
            return std::nullopt;
        }
    }
    QUrl link("mailto:" + address, QUrl::StrictMode);
    return link.isValid() ? std::optional<QUrl>(link) : std::nullopt;
}

std::optional<QUrl> WebLink(const QString& address) {
    for (QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            return std::nullopt;
        }
    }
    QUrl link(address, QUrl::StrictMode);
    const QString scheme = link.scheme().toLower();
    // The host check refuses texts such as "http:page", which have the right scheme but name no
    // server.
    if (!link.isValid() || (scheme != "http" && scheme != "https") || link.host().isEmpty()) {
        return std::nullopt;
    }
    return link;
}

}  // namespace wiedhaak
