#pragma once
// The base of the drawings that Qt's text layout asks for its object characters of our own (page
// fields, hidden text), registered with a document's layout, which owns them.

#include <QObject>
#include <QTextObjectInterface>

class TDessinObjetRTF : public QObject, public QTextObjectInterface {
public:
    explicit TDessinObjetRTF(QObject* Parent) : QObject(Parent) {}

    // The layout finds the drawing interface through qobject_cast, answered here without a
    // meta-object of our own.
    void* qt_metacast(const char* Nom) override
    {
        if (Nom && qstrcmp(Nom, qobject_interface_iid<QTextObjectInterface*>()) == 0)
            return static_cast<QTextObjectInterface*>(this);
        return QObject::qt_metacast(Nom);
    }
};
