#pragma once
// The base of the report windows: a database window holding a report laid out by its designer
// (TEtatComposants). Given its report, it lays out the page header from the open firm and
// dossier, shrinks the amounts that do not fit their label while a band prints (GestionMilliard)
// and restores them after, prints the date and time only when the dossier asks for it, names the
// generated document through the name mask of its function code, and opens the preview, whose
// filing and mail it answers. The open dossier is reached through IEditionDossier.

#include "F_PrevisuGen.h"
#include "U_EditionDossier.h"
#include "U_EtatComposants.h"
#include "U_FicheBDD.h"

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QRadioButton;
class TGestionBoutonPrevGen;

class TFicheBDDEdition : public TFicheBDD {
    Q_OBJECT
public:
    explicit TFicheBDDEdition(TContexteImpression& Contexte, QWidget* Parent = nullptr);
    ~TFicheBDDEdition() override;

    IMasqueDocumentEdition& MasqueDocument() { return *FMasqueDocument; }
    QString FctCode;
    bool EnteteAuto = true;
    bool GestionMilliard = false;
    int IdentifiantGedEdition = 0;

    struct TComposantMilliard {
        int TaillePoliceOrigine = 0;
        TComposantEtat* Composant = nullptr;
    };
    const std::vector<TComposantMilliard>& TabComposantsMilliard() const { return FTabComposantsMilliard; }

    // The window's report: its printing hooks installed, its header laid out when EnteteAuto,
    // its date and time fields and firm label set for the dossier.
    void DefinirQuickRep(std::shared_ptr<TEtatComposants> Etat);
    TEtatComposants* QuickRep() const { return FQuickRep.get(); }

    // ---- the language of the report's labels
    // Translation context of the labels in the dictionary.
    QString ContexteTraductionQR;
    quint8 Langue() const { return FLangue; }
    // A new language retranslates every label with a caption from the text it was designed with
    // (kept in its Hint the first time), so that switching back and forth loses nothing.
    void SetLangue(quint8 Valeur);

    // ---- the preview of the report
    // The preview's filing (none without a document store) and mail, and the caller's last word
    // on the preview before it shows.
    TFormPrevisuGen::TSurGEDClick SurGEDClick;
    TFormPrevisuGen::TSurMailClick SurMailClick;
    std::function<void(TFormPrevisuGen&)> SurPrevisualiser;
    // The buttons the window adds to the preview; not owned.
    TGestionBoutonPrevGen* GestionBoutonPrev = nullptr;
    // Opens the preview of the report, not modal; it closes with its own window. Null without a
    // report.
    TFormPrevisuGen* Previsualiser();

    // The document-management choices of the print-choice window for a function code.
    void ActiverControlesGed(const QString& FctCode, QCheckBox* CheckBoxGed, QRadioButton* RadioButtonGedAuto,
                             QWidget* Image, QWidget* GroupBoxCertifier, QRadioButton* RadioButtonGedManuel);

protected:
    // The preview is being prepared: registry path of the choices, filing and mail address,
    // document name.
    void SurPrevisualiserEdition(TFormPrevisuGen& Prev);
    void SurGEDClickEdition(TFormPrevisuGen& Prev, const QString& Fichier, TChoixUtilImpression Choix,
                            bool FichierCertifie);
    void SurMailClickEdition(TFormPrevisuGen& Prev, const QString& EMail, const QString& Fichier);

private:
    void DisposerEnTete();
    void AjusterMilliard(TComposantEtat& Label);
    void RestaurerMilliard();

    TContexteImpression& FContexte;
    std::unique_ptr<IMasqueDocumentEdition> FMasqueDocument;
    std::shared_ptr<TEtatComposants> FQuickRep;
    std::vector<TComposantMilliard> FTabComposantsMilliard;
    quint8 FLangue = 0;
};
