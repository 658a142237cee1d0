#pragma once
// The roads by which text reaches a line edit besides its keys and its paste: a drop, an input
// method's commit (a composed character, a dead key) and the middle-click paste of the selection.
// Each clears the edit, sends the text by its road and answers what the edit then holds, so that a
// test compares it with what typing the same text gives.

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

#include <optional>

// Texte typed key after key.
inline QString TaperDansZone(QLineEdit* Zone, const QString& Texte)
{
    Zone->clear();
    for (const QChar caractere : Texte) {
        QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(caractere));
        QApplication::sendEvent(Zone, &appui);
    }
    return Zone->text();
}

inline QString DeposerDansZone(QLineEdit* Zone, const QString& Texte)
{
    Zone->clear();
    QMimeData donnees;
    donnees.setText(Texte);
    QDropEvent depot(QPointF(2, 2), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    // Straight to the edit: the application routes a drop only during a drag it started itself.
    static_cast<QObject*>(Zone)->event(&depot);
    return Zone->text();
}

inline QString ComposerDansZone(QLineEdit* Zone, const QString& Texte)
{
    Zone->clear();
    QInputMethodEvent composition;
    composition.setCommitString(Texte);
    QApplication::sendEvent(Zone, &composition);
    return Zone->text();
}

// The middle click pastes the selection clipboard; a platform without one (the tests' offscreen
// platform) answers nothing, and the caller skips that road.
inline std::optional<QString> CollerSelectionDansZone(QLineEdit* Zone, const QString& Texte)
{
    if (!QApplication::clipboard()->supportsSelection())
        return std::nullopt;
    Zone->clear();
    QApplication::clipboard()->setText(Texte, QClipboard::Selection);
    const QPointF point(2, 2);
    QMouseEvent appui(QEvent::MouseButtonPress, point, Zone->mapToGlobal(point), Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
    QMouseEvent relache(QEvent::MouseButtonRelease, point, Zone->mapToGlobal(point), Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Zone, &appui);
    QApplication::sendEvent(Zone, &relache);
    return Zone->text();
}

// Every road but the keys gives Zone what typing Texte gives: answers the first road that does not,
// with what it gave, or an empty text.
inline QString VoieHorsFiltre(QLineEdit* Zone, const QString& Texte)
{
    const QString tape = TaperDansZone(Zone, Texte);
    if (const QString depose = DeposerDansZone(Zone, Texte); depose != tape)
        return QStringLiteral("dépôt de « %1 » : « %2 » au lieu de « %3 »").arg(Texte, depose, tape);
    if (const QString compose = ComposerDansZone(Zone, Texte); compose != tape)
        return QStringLiteral("composition de « %1 » : « %2 » au lieu de « %3 »").arg(Texte, compose, tape);
    if (const std::optional<QString> selection = CollerSelectionDansZone(Zone, Texte); selection && *selection != tape)
        return QStringLiteral("clic du milieu de « %1 » : « %2 » au lieu de « %3 »").arg(Texte, *selection, tape);
    return {};
}
