#pragma once
// What a report needs of the open firm and dossier: the firm's business name, the firm-and-dossier
// code and the dossier's display name for the headers, and whether the printing date is shown.
// The environment installs its implementation at start; until then nothing is open: empty names
// and the date shown, no address.

#include "TDateTime.h"

#include <QString>

#include <memory>

// The name of a generated document, made from the mask of its function code with the values the
// report recorded. Without the environment: the default name as given, no filing date.
class IMasqueDocumentEdition {
public:
    virtual ~IMasqueDocumentEdition() = default;
    virtual void AjouterCodeValeur(const QString& Code, const QString& Valeur) = 0;
    virtual QString NomDocument(const QString& FctCode, const QString& NomDocParDefaut, bool Corriger,
                                const QString& Compte) = 0;
    virtual TDateTime DateGed(const QString& FctCode) const = 0;
};

class IEditionDossier {
public:
    virtual ~IEditionDossier() = default;
    virtual QString RaisonSocialeCabinet() const = 0;
    virtual QString CodeCabinetDossier() const = 0;
    virtual QString LibelleDossier() const = 0;
    virtual bool AfficherDateEdition() const = 0;
    // The address a report of the dossier is mailed to.
    virtual QString EmailDossier() const = 0;

    // What a report window asks besides; the defaults are those of a program with nothing open:
    // no dossier, no client access, no document store, no mail.
    virtual bool DossierOuvert() const { return false; }
    // Client access, and the collaborator's web access through it.
    virtual bool ModeAccesClient() const { return false; }
    virtual bool AccesCollabWeb() const { return false; }
    // The workstation's document-store program: 0 none, 2 the suite's own.
    virtual int ProgrammeGed() const { return 0; }
    // The collaborator may file documents of the open dossier.
    virtual bool DroitGed() const { return false; }
    // Documents of the open dossier can be filed from a preview: false when the client platform's
    // database in use is a nomadic copy that does not know the dossier. Raises EGestion when the
    // platform fails.
    virtual bool DossierClassableGed() const { return true; }
    // Where a document of FctCode is filed, written for display; empty when no plan is defined.
    virtual QString PlanClassementGed(const QString& FctCode) const;
    virtual QString LibelleFonction(const QString& FctCode) const;
    // The registry key of the print choices of the open applications; empty when none.
    virtual QString CheminChoixImpression() const { return QString(); }
    virtual std::unique_ptr<IMasqueDocumentEdition> CreerMasqueDocument() const;
    // A report label's designed text in language Langue (0 the designed language) within the
    // translation context Contexte. Without the environment there is no dictionary: the text as
    // designed.
    virtual QString TraduireLibelle(const QString& Contexte, const QString& Texte, quint8 Langue) const
    {
        Q_UNUSED(Contexte);
        Q_UNUSED(Langue);
        return Texte;
    }
    // Files the documents of Liste ("file;title;choices", one per line) under FctCode; the store's
    // identifier, negative when it did not file them (without a store: -1 and an error report line).
    virtual int ArchiverDocumentsGed(const QString& FctCode, const QString& Liste, TDateTime DateGed,
                                     bool FichierCertifie);
    // Sends Fichier to Destinataire without checking the address; false when not sent.
    virtual bool EnvoyerMailFichier(const QString& Destinataire, const QString& Sujet, const QString& Texte,
                                    const QString& Fichier);
};

IEditionDossier& EditionDossier();
// Puts Edition in force (the empty one when null); returns the former.
std::unique_ptr<IEditionDossier> DefinirEditionDossier(std::unique_ptr<IEditionDossier> Edition);
