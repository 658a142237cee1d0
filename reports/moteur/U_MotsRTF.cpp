#include "U_MotsRTF.h"

#include "U_TexteRiche.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

bool CoupeMotRTF(QChar C)
{
    return C.isSpace() && C != QChar(0x00A0) && C != QChar(0x2007) && C != QChar(0x202F);
}

TFormatsMotsRTF FormatsMotsRTF(const QTextDocument& Document, int Debut, int Fin)
{
    TFormatsMotsRTF formats;
    int mot = 0;
    qsizetype caracteres = 0;
    const auto couper = [&] {
        if (!formats.Coupe) {
            formats.Premier = mot;
            formats.CaracteresPremier = caracteres;
        }
        formats.Coupe = true;
        mot = 0;
        caracteres = 0;
    };
    bool premierBloc = true;
    for (QTextBlock bloc = Document.findBlock(Debut); bloc.isValid() && bloc.position() < Fin; bloc = bloc.next()) {
        // A paragraph's end (a table's cell's too) ends the word before it.
        if (!premierBloc)
            couper();
        premierBloc = false;
        for (auto it = bloc.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int debut = std::max(fragment.position(), Debut);
            const int fin = std::min(fragment.position() + fragment.length(), Fin);
            if (debut >= fin)
                continue;
            // One run of one format: its first character after a break begins a format of the word.
            bool nouveau = true;
            const QString texte = fragment.text();
            for (int i = debut - fragment.position(); i < fin - fragment.position(); ++i) {
                if (CoupeMotRTF(texte[i])) {
                    couper();
                    nouveau = true;
                    continue;
                }
                formats.PlusLong = std::max(formats.PlusLong, ++caracteres);
                if (nouveau) {
                    formats.PlusFourni = std::max(formats.PlusFourni, ++mot);
                    nouveau = false;
                }
            }
        }
    }
    formats.Dernier = mot;
    formats.CaracteresDernier = caracteres;
    if (!formats.Coupe) {
        formats.Premier = mot;
        formats.CaracteresPremier = caracteres;
    }
    return formats;
}

QString RefusInsertionRTF(const QTextCursor& Curseur, const QTextDocument& Texte)
{
    const QTextDocument& document = *Curseur.document();
    const int debut = Curseur.selectionStart();
    const int fin = Curseur.selectionEnd();
    const QTextBlock avant = document.findBlock(debut);
    const QTextBlock apres = document.findBlock(fin);
    const TFormatsMotsRTF gauche = FormatsMotsRTF(document, avant.position(), debut);
    const TFormatsMotsRTF droite = FormatsMotsRTF(document, fin, apres.position() + apres.length() - 1);
    const TFormatsMotsRTF insere = FormatsMotsRTF(Texte, 0, Texte.characterCount() - 1);
    // The text's first word joins the word before the selection, its last the word after it; a
    // format they share is counted twice, a bound kept a format early.
    const int plus = insere.Coupe ? std::max({insere.PlusFourni, gauche.Dernier + insere.Premier, insere.Dernier + droite.Premier})
                                  : gauche.Dernier + insere.PlusFourni + droite.Premier;
    if (plus > PlusDeFormatsParMotRTF)
        return QStringLiteral("Le texte inséré formerait un mot de plus de 1 000 mises en forme (%1) : il n'a pas été inséré. "
                              "Séparez ses mots par des espaces ou insérez-le sans sa mise en forme.")
            .arg(plus);
    // A word is bounded only where the text adds characters to it: a blank put into a long word of
    // a stored note (which is read whole) parts it, and is never refused for the word it leaves.
    const auto joint = [](qsizetype Existant, qsizetype Ajoute) { return Ajoute > 0 ? Existant + Ajoute : 0; };
    const qsizetype long_ = insere.Coupe ? std::max({insere.PlusLong, joint(gauche.CaracteresDernier, insere.CaracteresPremier),
                                                     joint(droite.CaracteresPremier, insere.CaracteresDernier)})
                                         : joint(gauche.CaracteresDernier + droite.CaracteresPremier, insere.PlusLong);
    if (long_ > PlusDeCaracteresParMotRTF)
        return QStringLiteral("Le texte inséré formerait un mot de %1 caractères sans espace, au-delà des 5 000 qu'un mot peut "
                              "compter : il n'a pas été inséré. Séparez-le par des espaces ou des retours à la ligne.")
            .arg(QLocale(QLocale::French, QLocale::France).toString(qlonglong(long_)).replace(u' ', QChar::Nbsp));
    return {};
}
