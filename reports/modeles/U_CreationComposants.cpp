/*
 * Moves report template components between objects and the fixed-offset records of the template
 * file. On reading, CreerComposant turns a kind byte into an object, whose Lire chooses the older
 * or the current layout, then checks and widens the rectangle. On writing, Ecrire puts the kind
 * byte ahead of what Copier builds. Copier and Coller of a class must agree on every offset, since
 * nothing in a record names its fields. Charts keep their series as one delimited text that is
 * decoded at each access.
 */
#include "U_CreationComposants.h"

#include "U_ChampDynamique.h"
#include "U_ListesComposants.h"
#include "U_ZUBLog.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

constexpr int TailleMinimale = 5;

// A rectangle whose size, or the minimum size given to it, leaves the 32-bit coordinates of the
// file cannot have been written by the editor: the record is damaged.
void VerifierRectangle(const TRectangle& R)
{
    // The sizes are computed in 64 bits because two valid 32-bit edges can lie further apart than
    // 32 bits hold: Left -2000000000 and Right 2000000000 give a width of 4000000000, which is
    // refused. A negative width within the limits passes.
    constexpr qint64 plusGrand = std::numeric_limits<qint32>::max();
    constexpr qint64 plusPetit = std::numeric_limits<qint32>::min();
    const qint64 largeur = qint64(R.Right) - R.Left;
    const qint64 hauteur = qint64(R.Bottom) - R.Top;
    // The two tests on Left and Top keep room for the Left + 5 and Top + 5 that Lire may compute
    // afterwards.
    const bool horsLimites = largeur > plusGrand || largeur < plusPetit || hauteur > plusGrand || hauteur < plusPetit
                             || qint64(R.Left) + TailleMinimale > plusGrand || qint64(R.Top) + TailleMinimale > plusGrand;
    if (horsLimites)
        throw EEnregistrementMTE(QStringLiteral("Rectangle hors limites (%1, %2, %3, %4)")
                                     .arg(QString::number(R.Left), QString::number(R.Top), QString::number(R.Right),
                                          QString::number(R.Bottom)));
}

} // namespace

// The reader gets exactly Taille bytes, so an offset beyond the record throws instead of reading
// into whatever follows it in the file.
TLecteurEnreg TCComposant::Tranche(QByteArrayView Reste, int Taille)
{
    if (Reste.size() < Taille)
        throw EEnregistrementMTE(QStringLiteral("Fin de fichier dans un enregistrement"));
    return TLecteurEnreg(Reste.first(Taille));
}

// False tells Lire that this version shares the current layout, and Coller is used. An override
// that returns true must have filled the fields and set TailleLue, because Lire hands that number
// back.
bool TCComposant::ConvertirFormat(int, QByteArrayView, int&)
{
    return false;
}

// Lire calls this for the current version too, so an override has to test the version itself.
void TCComposant::ConvertirDonnees(int)
{
}

int TCComposant::Lire(int Version, QByteArrayView Fichier, qsizetype Position)
{
    if (Version < 4 || Version > VersionMTE)
        throw EEnregistrementMTE(QStringLiteral("Version %1 illisible").arg(Version));
    // Position must not exceed the size of Fichier, which sliced requires of its caller. At the
    // very end the rest is empty and Tranche throws.
    const QByteArrayView reste = Fichier.sliced(Position);
    int lue = 0;
    // The current version skips ConvertirFormat altogether; an older one falls back to Coller when
    // its class has no separate layout for it.
    if (Version == VersionMTE || !ConvertirFormat(Version, reste, lue)) {
        Coller(Tranche(reste, TailleEnreg()));
        lue = TailleEnreg();
    }
    // This has to come before the minimum size is applied, since it rules out the overflows of the
    // size and of the widened edge.
    VerifierRectangle(Rect);
    if (Rect.Largeur() < TailleMinimale)
        Rect.Right = Rect.Left + TailleMinimale;
    if (Rect.Hauteur() < TailleMinimale)
        Rect.Bottom = Rect.Top + TailleMinimale;
    ConvertirDonnees(Version);
    // The count follows the layout really read, not TailleEnreg: a band in the older layout gives
    // 25 instead of 90. The kind byte is not included.
    return lue;
}

QByteArray TCComposant::Ecrire() const
{
    QByteArray enreg = Copier();
    enreg.prepend(static_cast<char>(TypeEnreg()));
    return enreg;
}

// Labels.

void TCLabel::EcrireLabel(TEcrivainEnreg& E, const QString& Texte) const
{
    // The text is a parameter so that a class built on the label can store something other than
    // its Caption in this place. The shared part ends at byte 320; what follows belongs to the
    // caller, such as the anchor that TCLabel puts at 321.
    E.Rect(0, Rect);
    E.Chaine(16, 255, Texte);
    E.Booleen(272, Transparent);
    E.Booleen(273, AutoSize);
    E.Entier(274, Couleur);
    E.Police(278, Police);
    E.Octet(320, Alignement);
}

void TCLabel::LireLabel(const TLecteurEnreg& L)
{
    Rect = L.Rect(0);
    Caption = L.Chaine(16, 255);
    Transparent = L.Booleen(272);
    AutoSize = L.Booleen(273);
    Couleur = L.Entier(274);
    Police = L.Police(278);
    // The bound is the last enumerator, so an alignment added after taCenter would be refused
    // until the bound is changed.
    Alignement = static_cast<TAlignment>(L.Enumere(320, taCenter));
}

QByteArray TCLabel::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    EcrireLabel(e, Caption);
    e.Octet(321, AncreStyle);
    return e.Octets();
}

void TCLabel::Coller(const TLecteurEnreg& L)
{
    LireLabel(L);
    AncreStyle = LireAncre(L, 321);
}

QByteArray TCLabelCourt::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    e.Rect(0, Rect);
    // The last argument lifts the error for captions over 255 characters: whatever its length, the
    // caption is cut to 64 characters, and its tail is lost in the file.
    e.Chaine(16, 64, Caption, true);
    e.Booleen(81, Transparent);
    e.Booleen(82, AutoSize);
    e.Entier(83, Couleur);
    e.Police(87, Police);
    e.Octet(129, Alignement);
    e.Octet(130, AncreStyle);
    return e.Octets();
}

void TCLabelCourt::Coller(const TLecteurEnreg& L)
{
    Rect = L.Rect(0);
    Caption = L.Chaine(16, 64);
    Transparent = L.Booleen(81);
    AutoSize = L.Booleen(82);
    Couleur = L.Entier(83);
    Police = L.Police(87);
    Alignement = static_cast<TAlignment>(L.Enumere(129, taCenter));
    AncreStyle = LireAncre(L, 130);
}

TCXLabel::TCXLabel()
{
    Transparent = true;
    DessinerTexte = false;
    Police.Nom = QStringLiteral("Times New Roman");
    Caption = QStringLiteral("#VIDE");
}

// Brings any angle into -179..180. The remainder keeps the sign of Valeur, hence the two
// corrections: 270 becomes -90, -180 becomes 180 and 725 becomes 5.
void TCXLabel::SetAngle(int Valeur)
{
    int angle = Valeur % 360;
    if (angle > 180)
        angle -= 360;
    else if (angle <= -180)
        angle += 360;
    FAngle = angle;
}

QByteArray TCXLabel::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    e.Rect(0, Rect);
    e.Chaine(16, 255, Caption);
    e.Booleen(272, Transparent);
    e.Booleen(273, AutoSize);
    e.Entier(274, Couleur);
    e.Police(278, Police);
    // The angle takes the four bytes from 320, where a plain label has its alignment; the
    // alignment of a rotated label is therefore not saved.
    e.Entier(320, FAngle);
    e.Octet(324, AncreStyle);
    return e.Octets();
}

void TCXLabel::Coller(const TLecteurEnreg& L)
{
    Rect = L.Rect(0);
    Caption = L.Chaine(16, 255);
    Transparent = L.Booleen(272);
    AutoSize = L.Booleen(273);
    Couleur = L.Entier(274);
    Police = L.Police(278);
    // Going through SetAngle keeps the range of FAngle even when the file holds an angle outside
    // it.
    SetAngle(L.Entier(320));
    AncreStyle = LireAncre(L, 324);
}

// Shapes.

void TCShape::EcrireForme(TEcrivainEnreg& E) const
{
    // These 31 bytes are the whole record of a shape and the head of a comment zone's record.
    // Bands derive from TCShape too but have their own layout in EcrireBande.
    E.Rect(0, Rect);
    E.Octet(16, Brosse);
    E.Entier(17, Contour);
    E.Entier(21, Couleur);
    E.Octet(25, Forme);
    E.Entier(26, CouleurContour);
    E.Octet(30, AncreStyle);
}

void TCShape::LireForme(const TLecteurEnreg& L)
{
    Rect = L.Rect(0);
    Brosse = static_cast<TBrushStyle>(L.Enumere(16, bsDiagCross));
    Contour = L.Entier(17);
    Couleur = L.Entier(21);
    Forme = static_cast<TCShapeType>(L.Enumere(25, cstPoints));
    CouleurContour = L.Entier(26);
    AncreStyle = LireAncre(L, 30);
}

QByteArray TCShape::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    EcrireForme(e);
    return e.Octets();
}

void TCShape::Coller(const TLecteurEnreg& L)
{
    LireForme(L);
}

QByteArray TCCommentaire::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    EcrireForme(e);
    e.Police(31, Police);
    e.Chaine(73, 255, Chemin);
    e.Chaine(329, 255, Fichier);
    e.Octet(585, Alignement);
    return e.Octets();
}

void TCCommentaire::Coller(const TLecteurEnreg& L)
{
    LireForme(L);
    Police = L.Police(31);
    Chemin = L.Chaine(73, 255);
    Fichier = L.Chaine(329, 255);
    Alignement = static_cast<TAlignment>(L.Enumere(585, taCenter));
}

// Up to version 5 the record has 592 bytes. The shape part is unchanged, but the font starts one
// byte later than now and the strings and alignment three bytes later. Bytes 31, 74, 75 and 589 to
// 591 are skipped.
bool TCCommentaire::ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue)
{
    if (Version > 5)
        return false;
    const TLecteurEnreg l = Tranche(Reste, 592);
    LireForme(l);
    Police = l.Police(32);
    Chemin = l.Chaine(76, 255);
    Fichier = l.Chaine(332, 255);
    Alignement = static_cast<TAlignment>(l.Enumere(588, taCenter));
    TailleLue = 592;
    return true;
}

// Pictures, charts and buttons.

QByteArray TCImage::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    e.Rect(0, Rect);
    e.Chaine(16, 255, NomFichier);
    e.Octet(272, AncreStyle);
    e.Booleen(273, Transparence);
    return e.Octets();
}

void TCImage::Coller(const TLecteurEnreg& L)
{
    Rect = L.Rect(0);
    NomFichier = L.Chaine(16, 255);
    AncreStyle = LireAncre(L, 272);
    Transparence = L.Booleen(273);
}

// Up to version 7 the record stops before the transparency byte. Such pictures are read as
// transparent, unlike the default of a new object, and unanchored whatever byte 272 holds.
bool TCImage::ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue)
{
    if (Version > 7)
        return false;
    const TLecteurEnreg l = Tranche(Reste, 273);
    Rect = l.Rect(0);
    NomFichier = l.Chaine(16, 255);
    AncreStyle = esAucun;
    Transparence = true;
    TailleLue = 273;
    return true;
}

QByteArray TCOle::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    e.Rect(0, Rect);
    e.Chaine(16, 255, NomFichier);
    e.Octet(272, AncreStyle);
    // Byte 273 is neither written here nor read by Coller; the flag sits at 274, the last byte of
    // the record.
    e.Booleen(274, AutoSize);
    return e.Octets();
}

void TCOle::Coller(const TLecteurEnreg& L)
{
    Rect = L.Rect(0);
    NomFichier = L.Chaine(16, 255);
    AncreStyle = LireAncre(L, 272);
    AutoSize = L.Booleen(274);
}

QByteArray TCChart::Copier() const
{
    // TEcrivainEnreg::Texte would cut a longer text silently and damage the last series, so the
    // save is refused instead. Exactly 4096 characters still fit, as the zone needs no terminator.
    if (Buffer.size() > 4096)
        throw EConvertError(QStringLiteral("Description des séries trop longue"));
    TEcrivainEnreg e(TailleEnreg());
    e.Rect(0, Rect);
    e.Entier(16, Pourcentage3D);
    e.Entier(20, CouleurVolet);
    e.Entier(24, CouleurFond);
    e.Chaine(28, 255, Titre);
    e.Octet(284, AncreStyle);
    e.Booleen(285, Legende);
    e.Texte(286, 4096, Buffer);
    return e.Octets();
}

void TCChart::Coller(const TLecteurEnreg& L)
{
    Rect = L.Rect(0);
    Pourcentage3D = L.Entier(16);
    CouleurVolet = L.Entier(20);
    CouleurFond = L.Entier(24);
    Titre = L.Chaine(28, 255);
    AncreStyle = LireAncre(L, 284);
    Legende = L.Booleen(285);
    Buffer = L.Texte(286, 4096);
}

// The first band given supplies the fields that Points looks up. A list already set is kept, even
// when the chart goes to another band or to none. The chart does not own the list, which must stay
// alive while Points can be called.
void TCChart::SetBandeMere(TCBande* Bande)
{
    TCComposant::SetBandeMere(Bande);
    if (Bande && !ListeComposants)
        ListeComposants = &Bande->ComposantsEnfants();
}

QStringList TCChart::Descriptions() const
{
    // Each series is preceded by character 0xFF, so two series split into three parts. An empty
    // buffer still splits into one empty part, which makes removeFirst valid and leaves no series.
    QStringList series = Buffer.split(QChar(0xFF));
    series.removeFirst();  // what comes before the first series
    return series;
}

// The inverse of Descriptions: the separator goes before each series, not between them, so that an
// empty description still counts as a series. Anything that stood before the first separator is
// dropped.
void TCChart::Reecrire(const QStringList& Descriptions)
{
    QString buffer;
    for (const QString& d : Descriptions)
        buffer += QChar(0xFF) + d;
    Buffer = buffer;
}

int TCChart::NbSeries() const
{
    return static_cast<int>(Descriptions().size());
}

TCSerie TCChart::LSeries(int Value) const
{
    const QStringList series = Descriptions();
    TCSerie s;
    if (Value < 1 || Value > series.size())
        return s;
    const QString& d = series[Value - 1];
    s.NomSerie = d.section(u';', 0, 0);
    // A missing or non-numeric kind gives 0, and only the low eight bits of a larger number are
    // kept.
    s.TypeSerie = static_cast<quint8>(d.section(u';', 1, 1).toInt());
    const QString marques = d.section(u';', 2, 2);
    s.Marques = marques.isEmpty() ? QChar(u'N') : marques[0];
    s.Couleur = d.section(u';', 3, 3).toInt();
    // The last field runs to the end of the description, so point labels may contain semicolons.
    // The title may not, because it would shift the fields after it.
    s.Champs = d.section(u';', 4);
    return s;
}

void TCChart::ESeries(int Value, const TCSerie& CS)
{
    QStringList series = Descriptions();
    if (Value < 1 || Value > series.size())
        return;
    // The arguments are replaced in a single pass, so a title containing "%2" is stored as it is.
    series[Value - 1] = QStringLiteral("%1;%2;%3;%4;%5").arg(CS.NomSerie, QString::number(CS.TypeSerie), CS.Marques,
                                                             QString::number(CS.Couleur), CS.Champs);
    Reecrire(series);
}

void TCChart::AjouterSerie(const TCSerie& Serie)
{
    QStringList series = Descriptions();
    // An empty slot is stored first because ESeries decodes Buffer again and ignores numbers
    // beyond the last series. With two series present, the list grows to three and ESeries fills
    // number 3.
    series << QString();
    Reecrire(series);
    ESeries(static_cast<int>(series.size()), Serie);
}

// The series after the deleted one move down by one number. A number out of range removes nothing.
void TCChart::EffacerSerie(int Num)
{
    QStringList series = Descriptions();
    if (Num >= 1 && Num <= series.size())
        series.removeAt(Num - 1);
    Reecrire(series);
}

int TCChart::RechercherSerie(const QString& Nom) const
{
    for (int i = 1; i <= NbSeries(); ++i)
        if (LSeries(i).NomSerie == Nom)
            return i;
    return -1;
}

// For the text A "Total"\B this gives a point labelled Total with the value of field A, then a
// point labelled B with the value of field B. An unknown series number gives an empty list.
QList<TPointSerie> TCChart::Points(int Value) const
{
    QList<TPointSerie> points;
    static const QRegularExpression point(QStringLiteral("^\\s*(\\S+)\\s+\"([^\"]*)\"\\s*$"));
    for (const QString& texte : LSeries(Value).Champs.split(u'\\', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = point.match(texte);
        // Without a quoted label, the whole trimmed piece serves as both code and label.
        const QString code = m.hasMatch() ? m.captured(1) : texte.trimmed();
        TPointSerie p{m.hasMatch() ? m.captured(2) : code, 0};
        if (ListeComposants) {
            // The field found counts only if its code is exactly the one asked for.
            if (TCChampDynamique* champ = ListeComposants->Champ(code); champ && champ->Code() == code) {
                try {
                    p.Valeur = champ->EnDecimal();
                } catch (const Exception&) {
                    // A failed conversion leaves the value at 0 and the point is still added, so
                    // one bad field does not shift or remove the others.
                    ZUBLog::Signaler(QStringLiteral("Rubrique %1 non convertible pour le graphique").arg(code));
                }
            }
        }
        points << p;
    }
    return points;
}

QByteArray TCBouton::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    e.Rect(0, Rect);
    e.Chaine(16, 64, Libelle);
    e.Chaine(81, 255, Instructions);
    e.Octet(337, AncreStyle);
    return e.Octets();
}

void TCBouton::Coller(const TLecteurEnreg& L)
{
    Rect = L.Rect(0);
    Libelle = L.Chaine(16, 64);
    Instructions = L.Chaine(81, 255);
    AncreStyle = LireAncre(L, 337);
}

// Bands and breaks.

TCBande::TCBande()
    : FEnfants(std::make_unique<TListeComposants>())
{
    // The height of 1078 is the one SetTypeBande gives to tbFDP, the kind a new band starts with.
    Rect = {20, 20, 20 + 748, 20 + 1078};
    Brosse = bsSolid;
    Contour = 1;
}

// Defined here because the header only declares TListeComposants, and the unique_ptr needs the
// complete type to delete it.
TCBande::~TCBande() = default;

void TCBande::SetTypeBande(TTypeBande Valeur)
{
    FTypeBande = Valeur;
    // Stays at -1 for the kinds that keep their height. For the others only Bottom moves: a detail
    // band with Top at 100 gets Bottom 164.
    int hauteur = -1;
    switch (Valeur) {
    case tbFDP: hauteur = 1078; break;
    case tbHautDePage: case tbBasDePage: hauteur = 128; break;
    case tbDetail: hauteur = 64; break;
    case tbDebutRupture: case tbFinRupture: hauteur = 96; break;
    case tbComplementaire: case tbEnfant: break;
    }
    if (hauteur > 0)
        Rect.Bottom = Rect.Top + hauteur;
}

void TCBande::EcrireBande(TEcrivainEnreg& E) const
{
    E.Rect(0, Rect);
    E.Entier(16, Couleur);
    E.Octet(20, FTypeBande);
    E.Entier(21, CodeEnreg);
    // The name ends at byte 89, so these fields fill the 90 bytes of a band and a break adds its
    // own from 90.
    E.Chaine(25, 64, Nom);
}

// The part of the band common to every version; a band keeps the height it was saved with.
void TCBande::LireBandeCommune(const TLecteurEnreg& L)
{
    Rect = L.Rect(0);
    Couleur = L.Entier(16);
    FTypeBande = static_cast<TTypeBande>(L.Enumere(20, tbEnfant));
    CodeEnreg = L.Entier(21);
}

QByteArray TCBande::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    EcrireBande(e);
    return e.Octets();
}

void TCBande::Coller(const TLecteurEnreg& L)
{
    LireBandeCommune(L);
    Nom = L.Chaine(25, 64);
}

// Up to version 12 a band had no name and its record stopped after the common 25 bytes.
bool TCBande::ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue)
{
    if (Version > 12)
        return false;
    LireBandeCommune(Tranche(Reste, 25));
    Nom.clear();
    TailleLue = 25;
    return true;
}

TCRupture::TCRupture()
{
    SetTypeBande(tbDebutRupture);
}

QByteArray TCRupture::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    EcrireBande(e);
    e.Booleen(90, NouvellePage);
    e.Booleen(91, Lecture);
    e.Chaine(92, 128, Champ);
    return e.Octets();
}

void TCRupture::Coller(const TLecteurEnreg& L)
{
    // The band's reader can be used on the longer record because a break keeps the band fields at
    // the same offsets.
    TCBande::Coller(L);
    NouvellePage = L.Booleen(90);
    Lecture = L.Booleen(91);
    Champ = L.Chaine(92, 128);
}

// Without the 65 bytes of the name, the break fields start at 25 instead of 90. The inherited
// version would fill only the band part and report 25 bytes, leaving the next read inside this
// record.
bool TCRupture::ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue)
{
    if (Version > 12)
        return false;
    const TLecteurEnreg l = Tranche(Reste, 156);
    LireBandeCommune(l);
    Nom.clear();
    NouvellePage = l.Booleen(25);
    Lecture = l.Booleen(26);
    Champ = l.Chaine(27, 128);
    TailleLue = 156;
    return true;
}

// The result is null for teIndefini and unknown kinds, so it must be tested before Lire is called.
// A TCTampon has no kind of its own and comes back as a TCXLabel.
std::unique_ptr<TCComposant> CreerComposant(quint8 TypeEnreg)
{
    switch (TypeEnreg) {
    case teLabel: return std::make_unique<TCLabel>();
    case teShape: return std::make_unique<TCShape>();
    case teImage: return std::make_unique<TCImage>();
    case teXLabel: return std::make_unique<TCXLabel>();
    case teBande: return std::make_unique<TCBande>();
    case teRubrique: return std::make_unique<TCRubrique>();
    case teRupture: return std::make_unique<TCRupture>();
    case teCalcul: return std::make_unique<TCCalcul>();
    case teChart: return std::make_unique<TCChart>();
    case teSysteme: return std::make_unique<TCSysteme>();
    case teLabelCourt: return std::make_unique<TCLabelCourt>();
    case teCalculDyna: return std::make_unique<TCCalculDyna>();
    case teDyna: return std::make_unique<TCDyna>();
    case teCommentaire: return std::make_unique<TCCommentaire>();
    case teLigneDer: return std::make_unique<TCLigneDer>();
    case teBouton: return std::make_unique<TCBouton>();
    case teOle: return std::make_unique<TCOle>();
    default: return nullptr;
    }
}

// The reference gives access to one string shared by the whole program: assigning to it changes
// every later CheminImage.
QString& RepertoireImages()
{
    static QString repertoire;
    return repertoire;
}

QString CheminImage(const QString& Nom)
{
    if (RepertoireImages().isEmpty())
        return Nom;
    // lastIndexOf gives -1 for a missing separator, so a bare name is taken from position 0. With
    // both kinds present the later one wins: C:\logos/a.png gives a.png.
    const QString nom = Nom.mid(std::max(Nom.lastIndexOf(u'\\'), Nom.lastIndexOf(u'/')) + 1);
    return QDir(RepertoireImages()).filePath(nom);
}
