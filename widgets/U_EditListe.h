#pragma once
// An edit with a drop-down list of codes and labels: the entries are filtered as the user types
// (by code, or by label after "*" with RechercheParLib); a choice sets Code, Libelle and Data. F4
// or Down opens and closes the list. A descendant fills the lists in Charger.

#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QPainter;
class QStyleOptionViewItem;

// Sorts L1 and makes the same moves in L2.
using TSurOrdonnerListesEvent = std::function<void(QStringList& L1, QStringList& L2)>;
// Draws row Index of the list in the option's rectangle.
using TSurListBoxOnDrawItem = std::function<void(QPainter& Canvas, const QStyleOptionViewItem& Option, int Index)>;

class TEditListe : public QLineEdit {
    Q_OBJECT
public:
    static inline const QString Aide = QStringLiteral("F4 pour ouvrir ou fermer la liste");

    // Parent: the window the list is shown over.
    explicit TEditListe(QWidget* Parent);
    ~TEditListe() override;

    // Codes with their data and labels, in the same order; the entries are rebuilt.
    void SetListes(const QStringList& Codes, const QStringList& Libelles, const QList<QVariant>& Donnees = {});
    const QStringList& ListeCode() const { return FListeCode; }
    const QStringList& ListeLibelle() const { return FListeLibelle; }

    // Shows Valeur and selects the entry it names (by code, or by label when only labels show).
    void SetTexte(const QString& Valeur);
    QString Code() const { return FCode; }
    // Selects the entry of this code; an absent code empties the text.
    void SetCode(const QString& Valeur);
    QString Libelle() const { return FLibelle; }
    QVariant Data() const { return FData; }

    bool RechercheParLib() const { return FRechercheParLib; }
    // Taken only while labels are shown.
    void SetRechercheParLib(bool Valeur) { FRechercheParLib = Valeur && FAfficherLibelle; }
    int MaxCarCode() const { return FMaxCarCode; }
    void SetMaxCarCode(int Valeur);
    void SetAfficherCode(bool Valeur);
    void SetAfficherLibelle(bool Valeur);
    bool Filtrer = true;
    bool AutoriserMeta = false;
    bool PositionnementAutoListe = true;
    // An entry is selected when the list opens; a key that deletes the whole selected text turns
    // it off until the next key.
    bool PreSelectionAuto() const { return FPreSelectionAuto; }
    void SetPreSelectionAuto(bool Valeur) { FPreSelectionAuto = Valeur; }
    // Replaces the built-in sort of the two lists (the entries' data follow their codes).
    TSurOrdonnerListesEvent SurOrdonnerListes;
    // The list's own drawing: with one, the rows are drawn by it, all of one height.
    const TSurListBoxOnDrawItem& SurListBoxOnDrawItem() const { return FSurListBoxOnDrawItem; }
    void SetSurListBoxOnDrawItem(TSurListBoxOnDrawItem Valeur);

    virtual void Charger() {}
    virtual void AfficherListe();
    void FermerListe();
    int IndexListeComplete(int Index) const;
    bool ListBoxFocused() const;
    QListWidget* ListBox() const { return FListBox; }

protected:
    void keyPressEvent(QKeyEvent* Evenement) override;
    void focusOutEvent(QFocusEvent* Evenement) override;
    void resizeEvent(QResizeEvent* Evenement) override;

private:
    bool ParCode() const { return FAfficherCode || !FAfficherLibelle; }
    void Ordonner();
    // Sorts Cle and makes the same moves in Autre and in the data.
    void Trier(QStringList& Cle, QStringList& Autre);
    void Reconstruire();
    void Remplir();
    void Placer();
    // The edit takes any length and mixed case (a label being typed).
    void SaisieLibre();
    // Puts the value of visible row Ligne (its code, or its label) in the text.
    void PrendreValeurLigne(int Ligne);
    bool ToucheListeOuverte(QKeyEvent& Evenement, bool SansModificateur);
    bool CaractereRefuse(QChar Caractere) const;
    void Choisir(QListWidgetItem* Element);
    void SurChangement();

    QListWidget* FListBox;
    QStringList FListeCode, FListeLibelle, FListeCodeLib;
    QList<QVariant> FDonnees;
    QList<int> FIndexCode;
    bool FRechercheParLib = false, FAfficherCode = true, FAfficherLibelle = true, FPreSelectionAuto = true;
    bool FaireChange = true;
    // Typed letters go in upper case (a code being typed, the list opened on an empty text).
    bool FMajuscules = false;
    int FMaxCarCode = 0;
    int FLargeurMin = 0;
    QString FCode, FLibelle;
    QVariant FData;
    TSurListBoxOnDrawItem FSurListBoxOnDrawItem;
};
