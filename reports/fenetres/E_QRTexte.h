#pragma once
// Lines printed under a title: previewed (the default) or printed on the printer, or exported to
// a PDF file. The managed form adds the firm and the dossier of the open dossier and carries the
// function code that says where a filed document goes.

#include "U_EtatTexte.h"

#include <QStringList>

class TQRTexte {
public:
    explicit TQRTexte(TContexteImpression& Contexte) : FContexte(Contexte) {}
    virtual ~TQRTexte() = default;

    QString Titre;
    QStringList Donnees;
    bool Apercu = true;

    // The preview window (modal), or the printer without Apercu.
    void Imprimer();
    // No password, not opened. Raises EMoteurImpression when the file cannot be written.
    void ExportPDF(const QString& Fichier);
    TEtatBandes Etat() const;

protected:
    virtual TDonneesEtatTexte DonneesEtat() const;
    TContexteImpression& FContexte;
};

class TQRTexteGestion : public TQRTexte {
public:
    using TQRTexte::TQRTexte;
    QString FctCode;
    // False for lines of several dossiers (a multi-dossier report): the heading names the firm
    // alone, not the dossier that happens to be open.
    bool AvecDossier = true;

protected:
    TDonneesEtatTexte DonneesEtat() const override;
};
