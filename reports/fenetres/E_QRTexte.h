#pragma once
// Lines printed under a title: previewed (the default) or printed on the printer, or exported to
// a PDF file. The managed form adds the firm and the dossier of the open dossier and carries the
// function code that says where a filed document goes.

#include "U_EtatTexte.h"

#include <QStringList>

class TFormPrevisuGen;

class TQRTexte {
public:
    explicit TQRTexte(TContexteImpression& Contexte) : FContexte(Contexte) {}
    virtual ~TQRTexte() = default;

    QString Titre;
    // Frame texts under the title (none when both are empty).
    QString Encadre1;
    QString Encadre2;
    QStringList Donnees;
    bool Apercu = true;

    // The preview window (modal), or the printer without Apercu.
    void Imprimer();
    // No password, not opened. Raises EMoteurImpression when the file cannot be written.
    void ExportPDF(const QString& Fichier);
    TEtatBandes Etat() const;

protected:
    virtual TDonneesEtatTexte DonneesEtat() const;
    // The preview before it shows.
    virtual void PreparerApercu(TFormPrevisuGen&) {}
    TContexteImpression& FContexte;
};

class TQRTexteGestion : public TQRTexte {
public:
    using TQRTexte::TQRTexte;
    QString FctCode;
    // False for lines of several dossiers (a multi-dossier report): the heading names the firm
    // alone, not the dossier that happens to be open.
    bool AvecDossier = true;
    // The document-store identifier of the last filing from the preview, -1 when refused.
    int IdentifiantGed = 0;

protected:
    TDonneesEtatTexte DonneesEtat() const override;
    // With an open dossier the workstation's document store may take and the collaborator's right
    // to file: the preview files its document under the title and FctCode.
    void PreparerApercu(TFormPrevisuGen& Apercu) override;
};
