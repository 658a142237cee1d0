#pragma once
// The components of a report template as data: each knows its record kind and size in the
// template file and copies itself to and from that record (Copier, Coller), reads older layouts
// (ConvertirFormat) and converts older values (ConvertirDonnees). Drawing belongs to the print
// layer; the dynamic fields are in U_ChampDynamique.

#include "U_EnregistrementMTE.h"

#include <QtCore/qnamespace.h>

#include <memory>

class QImage;

// The record kind written before each record.
enum TTypeEnreg : quint8 {
    teIndefini, teLabel, teShape, teImage, teXLabel, teBande, teRubrique, teRupture, teCalcul, teChart,
    teSysteme, teLabelCourt, teCalculDyna, teDyna, teCommentaire, teLigneDer, teBouton, teOle,
};

// Style anchor: anchored components take their look from a style template.
enum TEltStyle : quint8 {
    esAucun, esFDP, esTitre, esTitre1, esTitre2, esTitre3, esTitre4, esTitre5,
    esTexte1, esTexte2, esTexte3, esTexte4, esTexte5, esNombre1, esNombre2, esNombre3, esNombre4, esNombre5,
    esForme1, esForme2, esForme3, esForme4, esForme5, esCommentaire,
};

enum TAlignment : quint8 { taLeftJustify, taRightJustify, taCenter };
enum TBrushStyle : quint8 { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum TCShapeType : quint8 {
    cstRectangle, cstRoundRect, cstEllipse, cstVGLigne, cstVDLigne, cstHHLigne, cstHBLigne, cstGDLigne, cstDGLigne,
    cstHGArc, cstHDArc, cstBDArc, cstBGArc, cstPoints,
};
enum TTypeBande : quint8 {
    tbFDP, tbHautDePage, tbDetail, tbBasDePage, tbDebutRupture, tbFinRupture, tbComplementaire, tbEnfant,
};

inline constexpr qint32 clBlanc = 0xFFFFFF;

class TCBande;
class TListeComposants;

class TCComposant {
public:
    TCComposant() = default;
    TCComposant(const TCComposant&) = delete;
    TCComposant& operator=(const TCComposant&) = delete;
    virtual ~TCComposant() = default;

    virtual TTypeEnreg TypeEnreg() const = 0;
    virtual int TailleEnreg() const = 0;
    // The record of TailleEnreg bytes.
    virtual QByteArray Copier() const = 0;
    virtual void Coller(const TLecteurEnreg& L) = 0;
    // Reads an older layout of the record when the class has one for that version.
    virtual bool ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue);
    virtual void ConvertirDonnees(int Version);

    // Reads the record that follows the kind byte, at Position of the file's bytes; gives the
    // number of bytes read. The minimum size of 5 by 5 is applied.
    int Lire(int Version, QByteArrayView Fichier, qsizetype Position);
    // The kind byte and the record.
    QByteArray Ecrire() const;

    virtual TCBande* BandeMere() const { return FBandeMere; }
    virtual void SetBandeMere(TCBande* Bande) { FBandeMere = Bande; }

    TRectangle Rect;
    TEltStyle AncreStyle = esAucun;
    qint32 Couleur = clBlanc;
    bool ComposantStyle = false;
    int NumeroDePageLocal = 0;
    int Tag2 = 0;
    // Shown in a design window: style anchors tagged, hidden labels and a page's last line shown,
    // buttons drawn as a button face, bands outlined and named, fields printed by their code.
    bool ModeConception = false;
    // The mouse pointer over the component in a template window: a cross, unless the window that
    // hosts the component gives it another.
    Qt::CursorShape Curseur = Qt::CrossCursor;

protected:
    // The first Taille bytes of the rest of the file, which must hold them.
    static TLecteurEnreg Tranche(QByteArrayView Reste, int Taille);
    // The anchor byte must name an anchor.
    static TEltStyle LireAncre(const TLecteurEnreg& L, int Position) { return static_cast<TEltStyle>(L.Enumere(Position, esCommentaire)); }

private:
    TCBande* FBandeMere = nullptr;
};

// A text label; also the first part of every dynamic field.
class TCLabel : public TCComposant {
public:
    TTypeEnreg TypeEnreg() const override { return teLabel; }
    int TailleEnreg() const override { return 322; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;

    QString Caption = QStringLiteral("#VIDE");
    bool Transparent = true;
    bool AutoSize = true;
    TPolice Police = {0, QStringLiteral("Times New Roman"), 8, 0};
    TAlignment Alignement = taLeftJustify;
    // Long text wrapped to the label's width when printed; the label's own printing draws the text
    // (a rotated label draws it itself). Neither is kept in the file.
    bool RetourALaLigne = false;
    bool DessinerTexte = true;
    // The text has the colour of its ground.
    bool Invisible() const { return Police.Couleur == Couleur; }

protected:
    // The label part shared by the dynamic fields (rect, caption, flags, colour, font, alignment).
    void EcrireLabel(TEcrivainEnreg& E, const QString& Texte) const;
    void LireLabel(const TLecteurEnreg& L);
};

class TCLabelCourt : public TCLabel {
public:
    TTypeEnreg TypeEnreg() const override { return teLabelCourt; }
    int TailleEnreg() const override { return 131; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;
};

// A rotated label; its angle always lies in -179..180.
class TCXLabel : public TCLabel {
public:
    TCXLabel();
    TTypeEnreg TypeEnreg() const override { return teXLabel; }
    int TailleEnreg() const override { return 325; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;

    int Angle() const { return FAngle; }
    void SetAngle(int Valeur);
    bool Relief = false;

private:
    int FAngle = 0;
};

// A stamp the engine draws on every page; written as a rotated label.
class TCTampon : public TCXLabel {
public:
    bool Temporaire = false;
};

class TCShape : public TCComposant {
public:
    TTypeEnreg TypeEnreg() const override { return teShape; }
    int TailleEnreg() const override { return 31; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;

    TBrushStyle Brosse = bsClear;
    qint32 Contour = 1;
    qint32 CouleurContour = 0;
    TCShapeType Forme = cstRectangle;

protected:
    void EcrireForme(TEcrivainEnreg& E) const;
    void LireForme(const TLecteurEnreg& L);
};

class TCHBLigne : public TCShape {
public:
    TCHBLigne() { Forme = cstHBLigne; }
};

// The last line of a page.
class TCLigneDer : public TCHBLigne {
public:
    TTypeEnreg TypeEnreg() const override { return teLigneDer; }
    int HauteurBDP = 0;
};

class TCImage : public TCComposant {
public:
    TTypeEnreg TypeEnreg() const override { return teImage; }
    int TailleEnreg() const override { return 274; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;
    bool ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue) override;

    QString NomFichier;
    bool Transparence = false;
};

class TCOle : public TCComposant {
public:
    TCOle() { Rect = {0, 0, 50, 50}; }
    TTypeEnreg TypeEnreg() const override { return teOle; }
    int TailleEnreg() const override { return 275; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;

    QString NomFichier;
    bool AutoSize = true;
    bool FeuilleExcelComplete = false;
    // The picture of the document (none until it is loaded, U_ImageOle); the caption stands in
    // for it and is empty exactly when a picture is loaded.
    std::shared_ptr<const QImage> Picture;
    QString Caption = QStringLiteral("(OLE)");
};

// One series of a chart: its title, its kind (0 bars, 1 pie, 2 line), "V" to show the values, its
// colour and its points, each a field code, a blank and the point's label between double quotes,
// separated by "\".
struct TCSerie {
    QString NomSerie;
    quint8 TypeSerie = 0;
    QChar Marques = u'N';
    qint32 Couleur = 0;
    QString Champs;
};

// A point of a series: its label and the value of its field.
struct TPointSerie {
    QString Libelle;
    double Valeur = 0;
};

class TCChart : public TCComposant {
public:
    TCChart() { Rect = {0, 0, 400, 250}; Titre = QStringLiteral("Sans titre"); }
    TTypeEnreg TypeEnreg() const override { return teChart; }
    int TailleEnreg() const override { return 4382; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;

    qint32 Pourcentage3D = 0;
    qint32 CouleurVolet = clBlanc;
    qint32 CouleurFond = clBlanc;
    QString Titre;
    bool Legende = false;
    QString Buffer;  // the series descriptions
    TListeComposants* ListeComposants = nullptr;
    void SetBandeMere(TCBande* Bande) override;

    int NbSeries() const;
    // Series Value (from 1) decoded; an empty series beyond the last.
    TCSerie LSeries(int Value) const;
    void ESeries(int Value, const TCSerie& CS);
    void AjouterSerie(const TCSerie& Serie);
    void EffacerSerie(int Num);
    // The number of the first series of that title, -1 when none.
    int RechercherSerie(const QString& Nom) const;
    // The points of series Value with the values of the fields of ListeComposants (0 for a code
    // no field has, or a value that is not a number, which is logged).
    QList<TPointSerie> Points(int Value) const;

private:
    QStringList Descriptions() const;
    void Reecrire(const QStringList& Descriptions);
};

class TCBouton : public TCComposant {
public:
    TTypeEnreg TypeEnreg() const override { return teBouton; }
    int TailleEnreg() const override { return 338; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;

    QString Libelle;
    QString Instructions;
};

// A rich-text comment zone.
class TCCommentaire : public TCShape {
public:
    TTypeEnreg TypeEnreg() const override { return teCommentaire; }
    int TailleEnreg() const override { return 586; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;
    bool ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue) override;

    TPolice Police;
    QString Chemin;
    QString Fichier;
    TAlignment Alignement = taLeftJustify;
    // The first line still to print (0: the start); after a print, above 0 while text remains.
    int LgnDebut = 0;
    bool RetirerDerLgnVierges = true;
    // The zone covers its band and prints one page of the document per page.
    bool PageComplete = false;
};

// A horizontal band of the page; it lists the components lying in it (not owned).
class TCBande : public TCShape {
public:
    TCBande();
    ~TCBande() override;
    TTypeEnreg TypeEnreg() const override { return teBande; }
    int TailleEnreg() const override { return 90; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;
    bool ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue) override;

    TTypeBande TypeBande() const { return FTypeBande; }
    // Sets the kind and the height that kind takes (a complementary or child band keeps its own).
    void SetTypeBande(TTypeBande Valeur);

    TListeComposants& ComposantsEnfants() { return *FEnfants; }
    qint32 CodeEnreg = 0;
    QString Nom;
    bool Modifie = false;
    bool Masquer = false;
    // The active band of a design window (outlined in red) and its centimetre grid.
    bool Active = false;
    bool Grille = false;

protected:
    void EcrireBande(TEcrivainEnreg& E) const;
    void LireBandeCommune(const TLecteurEnreg& L);
    TTypeBande FTypeBande = tbFDP;

private:
    std::unique_ptr<TListeComposants> FEnfants;
};

// A break band: a group of records sharing the value of Champ.
class TCRupture : public TCBande {
public:
    TCRupture();
    TTypeEnreg TypeEnreg() const override { return teRupture; }
    int TailleEnreg() const override { return 221; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;
    bool ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue) override;

    QString Champ = QStringLiteral("RIEN");
    bool Lecture = false;
    bool NouvellePage = false;
};

// The class of a record kind; none for teIndefini or an unknown value.
std::unique_ptr<TCComposant> CreerComposant(quint8 TypeEnreg);

// The folder of the environment's pictures, empty until the environment sets it: a template names
// its pictures, which are found there by their file name.
QString& RepertoireImages();
// Where the picture a template names is read: the images folder followed by the file name part of
// Nom (of a Windows path too); Nom itself when no images folder is set.
QString CheminImage(const QString& Nom);
