// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace wiedhaak {

// The mail link for an address from the store: "mailto:" and the address when it is one plain address (one
// @, no blanks, none of ? & % # / or control characters, so no header or attachment can be added), "mailto:"
// alone for an empty address; empty for anything else.
std::optional<QUrl> MailLink(const QString& address);

// The web link for an address from the store: the address when it is an http or https address with a
// host; empty for anything else, an empty address included.
std::optional<QUrl> WebLink(const QString& address);

}  // namespace wiedhaak
