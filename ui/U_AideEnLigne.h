#pragma once
// The online help and the contextual help texts.
//
// TAideEnLigne: F1 on a database window asks it for the page of that window. The page is looked up
// in the reference file ZEVAide.cor (lines "window=...;page#anchor") and opened on the suite's
// help site through an opener that the program gives (the desktop's browser; a recorder in tests).
//
// TAideContextuelle: one text per control, read from ZEVAide.ctx (Windows-1252): a "#KEY" line
// starts an entry (KEY: "FORM.CONTROL" or "CONTROL", upper case), the following lines are its
// text, joined with "¤", the line-break marker.
//
// The environment loading creates one instance of each when its file exists; "/AIDE-" on the
// command line leaves both unavailable. Main thread.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Opens an address in the desktop's browser; true when it could.
using TOuvreurAdresse = std::function<bool(const QString& Adresse)>;

class TAideEnLigne {
public:
    // The help site's host used when the registry names none (value "HoteAide" of
    // HKCU Software\MELIX-TUVEN\Global\Aide).
    static inline const QString HoteParDefaut = QStringLiteral("aide.melix-tuven.fr");

    TAideEnLigne(const QString& FichierAide, TOuvreurAdresse Ouvreur);
    virtual ~TAideEnLigne() = default;

    // The reference file was read (not "/AIDE-") and holds at least one line.
    virtual bool AideDispo() const { return FDispo && !FRefs.isEmpty(); }
    const QString& Fichier() const { return FFichier; }
    // The base address of the pages ("https://host/AideProd/Payvane/", empty for most programs).
    const QString& URLAide() const { return FURLAide; }
    // Opens the page of Reference (a window's name, or a page when it holds ".htm"); above 32 when
    // the page was opened, 0 otherwise. A window without page shows "Aucune rubrique d'aide n'est
    // associée à cette fenêtre !".
    virtual int AppelAide(const QString& Reference, const QString& ForcerParam);

    // The base path for a program (its file name) as the help site lays out its manuals.
    static QString CheminAide(const QString& Executable, bool Alpha);

protected:
    TAideEnLigne() = default;

private:
    QString FFichier;
    QString FURLAide;
    QString FParamURL;
    QHash<QString, QString> FRefs;
    TOuvreurAdresse FOuvreur;
    bool FDispo = false;
};

class TAideContextuelle {
public:
    explicit TAideContextuelle(const QString& FichierAide);
    // The entries read from the text of a file.
    static QHash<QString, QString> LireEntrees(const QString& Texte);

    bool AideDispo() const { return !FRefs.isEmpty(); }
    const QString& Fichier() const { return FFichier; }
    // The text of FORM.CONTROL, else of CONTROL, else Bulle (the control's hint), with its
    // line-break markers turned into line breaks; empty when none.
    QString Texte(const QString& Fiche, const QString& Controle, const QString& Bulle = QString()) const;

private:
    QString FFichier;
    QHash<QString, QString> FRefs;
};

// Opens the address with the desktop's program for it (xdg-open), without waiting.
bool OuvrirAdresseBureau(const QString& Adresse);
// The start of a program: the online help from Repertoire/ZEVAide.cor (opened with Ouvreur) and the
// contextual help from Repertoire/ZEVAide.ctx, each when its file exists and none is in force.
void CreerAides(const QString& Repertoire, TOuvreurAdresse Ouvreur = OuvrirAdresseBureau);

// The process's online help; null when none exists.
TAideEnLigne* AideEnLigne();
// Puts Aide in force (none when null); returns the former.
std::unique_ptr<TAideEnLigne> DefinirAideEnLigne(std::unique_ptr<TAideEnLigne> Aide);
// The process's contextual help; null when none exists.
TAideContextuelle* AideContextuelle();
std::unique_ptr<TAideContextuelle> DefinirAideContextuelle(std::unique_ptr<TAideContextuelle> Aide);
