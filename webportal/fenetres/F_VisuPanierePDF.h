#pragma once
// "Panière": the PDF documents waiting in the dossier's document basket, one type at a time, the
// list on the left and the selected document on the right, with zoom (up to 500 %), pages,
// documents, printing, mail, saving, deletion from the basket, and what an entry window working
// from the basket needs: reserve, release and archive a document into the document store.
//
// The basket is the portal's in client-access mode (TWebServiceBoxvane), otherwise the client
// platform's (TBoxvaneUqa) when the firm works with it; without either the operations do nothing.
// Pages are drawn with Poppler.

#include "U_FicheMacro.h"
#include "U_PaniereGED.h"

#include <QDateTime>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class TBoxvaneUqa;
class TFormAjouterDocBoxvane;
class TWebServiceBoxvane;
class TXPBitBtn;
namespace Poppler {
class Document;
}

enum class TModeAffichage { maDefaut, maAjouterLien, maVisualiserDoc };

class TFormVisuPanierePDF : public TFicheMacro {
    Q_OBJECT
public:
    using TCallBackFermerture = std::function<void()>;
    using TCallBackChangementDocument = std::function<void()>;

    explicit TFormVisuPanierePDF(QWidget* Parent = nullptr);
    ~TFormVisuPanierePDF() override;

    // TypeDocId: 1 purchase invoices, 2 sales invoices, 4 miscellaneous operations, 99 every type.
    void AfficherFeuille(int TypeDocId, TCallBackFermerture CallBackFermerture, TModeAffichage ModeAffichage);
    // Prepares the window as AfficherFeuille does, without showing it.
    void Preparer(int TypeDocId, TModeAffichage ModeAffichage);
    // Archives the selected document into the node ArbogedID; its store id, -1 when nothing is
    // selected or the reservation fails.
    int Archiver(int ArbogedID, const QDateTime& DateDoc, const QString& Nom, bool ReChargerListeDoc);
    void ReserverDoc(qint64 DocID);
    void LibererDoc(qint64 DocID);
    qint64 DocIdSelectionne() const;
    QString NomDocEnCours() const;
    QString CommentaireDocEnCours() const;
    int TypeDocEnCours() const;
    int FamilleDocEnCours(int IdIdDocEnCours) const;

    void ChargerDocuments();
    void RechargerListeDocument();
    void AfficherDocument();
    void DocumentSuivant();
    void DocumentPrecedent();
    void PremierDocument();
    void DernierDocument();
    void PageSuivante();
    void PagePrecedente();
    void AllerPage(int Page);
    void Zoomer(bool Plus);
    // Sets the zoom in percent, capped at 500; the zoom box shows it.
    void DefinirZoom(int Pourcentage);
    void AjusterPage();
    void AjusterLargeur();
    // The current page and the next side by side, the pair fitted to the window; the other
    // fittings go back to one page.
    void AfficherDeuxPages();
    bool DeuxPages() const { return FDeuxPages; }
    // The keys of the viewer, one line each, in an information message (the help icon).
    static void MontrerRaccourcis();
    void Imprimer();
    void EnregistrerSous(const QString& Fichier);
    void SupprimerDocument();
    bool GestionTouches(int Key, Qt::KeyboardModifiers Shift);

    qint64 DocIDAVisu = -1;
    TCallBackChangementDocument CallBackChangementDocument;
    int GarderZoom = 100;
    int IdId = 99;
    TListeTypeDocument ListeTypeDocument;
    TCacheListeDocumentPaniere CacheListeDocument;
    // The send window; the portal's own when null, made at first use.
    std::function<TFormAjouterDocBoxvane*()> FenetreAjout;

    QComboBox* ComboBoxType = nullptr;
    QListWidget* ListBoxDocument = nullptr;
    QLabel* LabelNbDocument = nullptr;
    QLabel* LabelNomDocument = nullptr;
    QPlainTextEdit* MemoCommentaire = nullptr;
    QComboBox* ComboBoxZoom = nullptr;
    QLineEdit* EditPage = nullptr;
    QLabel* LabelNbPage = nullptr;
    QScrollArea* Visionneuse = nullptr;
    QLabel* ImagePage = nullptr;
    TXPBitBtn* BitBtnAjouter = nullptr;
    TXPBitBtn* BitBtnValider = nullptr;
    TXPBitBtn* BitBtnFermer = nullptr;
    QMenu* PopupMenu = nullptr;

protected:
    void closeEvent(QCloseEvent* Evenement) override;
    bool KeyDown(QKeyEvent* Evenement) override;

private:
    QWidget* CreerBarreOutils();
    bool ModeAccesClient() const;
    TWebServiceBoxvane& Portail();
    TBoxvaneUqa* Plateforme();
    void ChargerTypes();
    void ChargerDocumentsDuType();
    void ChargerDocumentUnique();
    void ViderVisionneuse(const QString& Message);
    void ChargerFichier(const QString& Fichier);
    void DessinerPage();
    QString TelechargerDocument(TDocument& Document, int Index);
    void Avertir(const QString& Texte) const;

    TModeAffichage FMode = TModeAffichage::maDefaut;
    TCallBackFermerture FCallBackFermerture;
    std::unique_ptr<TWebServiceBoxvane> _WebServiceBoxvane;
    std::unique_ptr<TBoxvaneUqa> _BoxvaneUqa;
    bool FPlateformeEssayee = false;
    std::unique_ptr<Poppler::Document> FDocumentPdf;
    QString FFichier;
    int FPage = 0;
    int FZoom = 100;
    bool FDeuxPages = false;
    TFormAjouterDocBoxvane* FAjout = nullptr;
};
