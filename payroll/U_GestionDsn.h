#pragma once
// The monthly social declaration (DSN) is produced by a separate component with its own
// installer. This system reaches the component through a provider, which runs the installer and
// makes the process's single component object. The default provider runs the installer beside the
// program but makes no object, so asking for the object raises "Erreur lors de l'ouverture du
// module DSN. ..."; the tests install a scriptable provider. Whether the component is installed
// is read from its location for the installer's version. The check of the characters typed into
// the declaration's identity fields needs no component. Main thread.

#include <QChar>
#include <QString>

#include <memory>

// The component object: the two operations the program calls, each reporting success.
class IDsnCOM {
public:
    virtual ~IDsnCOM() = default;
    // Receives the handle of the application window, once, right after creation.
    virtual bool DonnerFenetreApplication(quint32 Handle) = 0;
    // Called at every request of the object; its text is not used.
    virtual bool LireInformation(QString& Texte) = 0;
};

class IFournisseurDsn {
public:
    virtual ~IFournisseurDsn() = default;
    // Runs the installer with its arguments and waits for its end.
    virtual void Installer(const QString& Installateur, const QString& Arguments) = 0;
    // A new component object; nullptr when it cannot be made.
    virtual std::unique_ptr<IDsnCOM> Creer() = 0;
};

class TGestionDsn {
public:
    TGestionDsn() = delete;

    // Makes sure the component is installed: nothing in a remote session; false (with an error
    // box) when the installer is missing; the installer run when "/FORCERINSTALDSN" is given or
    // when the component of its version is not installed. False, reported in the error report,
    // when the component is still not at its place afterwards.
    static bool EnregistrerDllDsn();
    // The component object, made at the first request and handed the application window.
    static IDsnCOM& GetObjetComDsn();
    static bool ObjetComEstCree();
    static void LibererObjetComDsn();
    // The key may be typed into an identity field (letters, accented letters, space, apostrophe,
    // hyphen, backspace).
    static bool VerifierCaracterePourIdentite(QChar Key);

    // The provider in force (nullptr gives back the default one).
    static void DefinirFournisseur(std::unique_ptr<IFournisseurDsn> Fournisseur);
    // The installer beside the program.
    static QString FichierInstallateur();
    // Where the installer of that version puts the component: "ZUBSuite\DSN\<version>\COMDsn.dll"
    // of the program files' folder, the version read from the installer ("%d.%d.%d.%d").
    static QString EmplacementComposant(const QString& Installateur);
};
