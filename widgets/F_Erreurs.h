#pragma once
// The window that lists the lines of a report of controls or errors. A line
// may carry a link (a document or an address) that a double click opens. With
// BoutonContinuer the user chooses between going on and cancelling.
// During a macro replay the list is shown for a moment and its lines go to the
// replay report. The base of the import's integration-error list.
//
// The list prints through the text reports, which install the printing; until
// then the print button is disabled.

#include <QDialog>
#include <QMap>

#include <functional>

class QFrame;
class QListWidget;
class TXPBitBtn;

class TFormErreurs : public QDialog {
    Q_OBJECT
public:
    explicit TFormErreurs(QWidget* Parent = nullptr);

    // Shows the list, as wide as its lines (AjusterLargeur); true when the
    // user chose Continuer. During a macro replay: true when the list is empty.
    bool AfficherFeuille();
    // The width that shows the longest line whole, within the screen's, never
    // narrower than the window as drawn (609). A line wider than the window is
    // wrapped to it, never cut.
    void AjusterLargeur();
    // The window's links become a copy of Dictionnaire (line index -> link).
    void AlimenterDictionnaireLienErreur(const QMap<int, QString>* Dictionnaire);
    const QMap<int, QString>& DictionnaireLienErreur() const { return FDictionnaireLienErreur; }

    bool BoutonContinuer() const;
    void SetBoutonContinuer(bool Valeur);

    void BitBtnImprimerClick();
    void ListBoxErreursDblClick();

    // Opens a link (the desktop's opener); tests put theirs.
    static std::function<void(const QString&)>& OuvrirLien();
    // Prints lines under a title (previewed); installed by the reports, null before.
    static std::function<void(const QString& Titre, const QStringList& Lignes)>& ImprimerTexte();
    // The window's lines, in order.
    QStringList Lignes() const;

    QFrame* Panel1;
    QListWidget* ListBoxErreurs;
    QFrame* Panel2;
    TXPBitBtn* BitBtnImprimer;
    TXPBitBtn* BitBtnContinuer;
    TXPBitBtn* BitBtnFermer;

public slots:
    void done(int Resultat) override;

private:
    QMap<int, QString> FDictionnaireLienErreur;
};
