#pragma once
// The X display the tests run under (scripts/screenshots runs them under Xvfb), seen from outside
// the program under test: whether a window of a title is shown, and a picture of the whole screen.

#include <QDeadlineTimer>
#include <QImage>
#include <QRect>
#include <QString>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include <poll.h>

class TEcranX11 {
public:
    TEcranX11() : FConnexion(xcb_connect(nullptr, nullptr)) {}
    ~TEcranX11() { xcb_disconnect(FConnexion); }
    TEcranX11(const TEcranX11&) = delete;
    TEcranX11& operator=(const TEcranX11&) = delete;

    bool Ouvert() const { return xcb_connection_has_error(FConnexion) == 0; }

    // A top-level window of that title is mapped.
    bool FenetreAffichee(const QString& Titre) const
    {
        const Reponse<xcb_query_tree_reply_t> arbre(xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, Racine()->root), nullptr));
        if (!arbre) return false;
        const xcb_window_t* fenetres = xcb_query_tree_children(arbre.get());
        for (int i = 0; i < xcb_query_tree_children_length(arbre.get()); ++i)
            if (Affichee(fenetres[i]) && TitreDe(fenetres[i]) == Titre) return true;
        return false;
    }

    // Waits for a top-level window of that title to be shown, on the X server's notices (a window
    // mapped, a title set), until Limite; false when none came.
    bool AttendreFenetre(const QString& Titre, QDeadlineTimer Limite) const
    {
        // Watched before the first look: a window shown in between is told by a notice.
        Ecouter(Racine()->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        while (!FenetreAffichee(Titre))
            if (!AttendreAvis(Limite)) return false;
        return true;
    }

    // The whole screen once the shown window of that title is painted: its picture no longer
    // changes from one look to the next and is not of one colour. Another program's drawing sends
    // no notice under the core protocol (that would take the Damage extension): the window is looked
    // at every 50 ms until Limite. Null when it never was.
    QImage ImagePeinte(const QString& Titre, QDeadlineTimer Limite) const
    {
        QImage precedente;
        while (!Limite.hasExpired()) {
            const QImage ecran = Image();
            const QImage fenetre = ecran.copy(Place(Titre));
            if (!fenetre.isNull() && fenetre == precedente && !UneSeuleCouleur(fenetre)) return ecran;
            precedente = fenetre;
            QThread::msleep(50);
        }
        return {};
    }

    // The place of the shown top-level window of that title among the others, from the bottom (0)
    // up; -1 when none is shown.
    int Rang(const QString& Titre) const
    {
        const Reponse<xcb_query_tree_reply_t> arbre(xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, Racine()->root), nullptr));
        if (!arbre) return -1;
        const xcb_window_t* fenetres = xcb_query_tree_children(arbre.get());
        int rang = -1;
        for (int i = 0, affichees = 0; i < xcb_query_tree_children_length(arbre.get()); ++i) {
            if (!Affichee(fenetres[i])) continue;
            if (TitreDe(fenetres[i]) == Titre) rang = affichees;
            ++affichees;
        }
        return rang;
    }

    // Brings the shown top-level window of that title above the others, as a window manager does
    // on a click on its title bar: the program is told nothing.
    void Lever(const QString& Titre) const
    {
        const Reponse<xcb_query_tree_reply_t> arbre(xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, Racine()->root), nullptr));
        if (!arbre) return;
        const xcb_window_t* fenetres = xcb_query_tree_children(arbre.get());
        const uint32_t dessus = XCB_STACK_MODE_ABOVE;
        for (int i = 0; i < xcb_query_tree_children_length(arbre.get()); ++i)
            if (Affichee(fenetres[i]) && TitreDe(fenetres[i]) == Titre)
                xcb_configure_window(FConnexion, fenetres[i], XCB_CONFIG_WINDOW_STACK_MODE, &dessus);
        xcb_flush(FConnexion);
    }

    // The whole screen (24-bit colour, as Xvfb's screen of the tests is).
    QImage Image() const
    {
        const xcb_screen_t* ecran = Racine();
        const Reponse<xcb_get_image_reply_t> image(xcb_get_image_reply(
            FConnexion,
            xcb_get_image(FConnexion, XCB_IMAGE_FORMAT_Z_PIXMAP, ecran->root, 0, 0, ecran->width_in_pixels,
                          ecran->height_in_pixels, ~0u),
            nullptr));
        if (!image) return {};
        return QImage(xcb_get_image_data(image.get()), ecran->width_in_pixels, ecran->height_in_pixels,
                      ecran->width_in_pixels * 4, QImage::Format_RGB32)
            .copy();
    }

private:
    void Ecouter(xcb_window_t Fenetre, uint32_t Masque) const
    {
        xcb_change_window_attributes(FConnexion, Fenetre, XCB_CW_EVENT_MASK, &Masque);
        xcb_flush(FConnexion);
    }

    // Waits for the server's next notice, until Limite; false when none came. A window mapped has
    // its title's changes told too.
    bool AttendreAvis(QDeadlineTimer Limite) const
    {
        for (;;) {
            if (xcb_generic_event_t* avis = xcb_poll_for_event(FConnexion)) {
                if ((avis->response_type & 0x7f) == XCB_MAP_NOTIFY)
                    Ecouter(reinterpret_cast<xcb_map_notify_event_t*>(avis)->window, XCB_EVENT_MASK_PROPERTY_CHANGE);
                std::free(avis);
                return true;
            }
            if (Limite.hasExpired() || xcb_connection_has_error(FConnexion)) return false;
            pollfd attente{xcb_get_file_descriptor(FConnexion), POLLIN, 0};
            ::poll(&attente, 1, static_cast<int>(Limite.remainingTime()));
        }
    }

    // The rectangle of the shown top-level window of that title; empty when none is shown.
    QRect Place(const QString& Titre) const
    {
        const Reponse<xcb_query_tree_reply_t> arbre(xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, Racine()->root), nullptr));
        if (!arbre) return {};
        const xcb_window_t* fenetres = xcb_query_tree_children(arbre.get());
        for (int i = 0; i < xcb_query_tree_children_length(arbre.get()); ++i) {
            if (!Affichee(fenetres[i]) || TitreDe(fenetres[i]) != Titre) continue;
            const Reponse<xcb_get_geometry_reply_t> geometrie(
                xcb_get_geometry_reply(FConnexion, xcb_get_geometry(FConnexion, fenetres[i]), nullptr));
            if (geometrie) return QRect(geometrie->x, geometrie->y, geometrie->width, geometrie->height);
        }
        return {};
    }

    static bool UneSeuleCouleur(const QImage& Image)
    {
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                if (Image.pixel(x, y) != Image.pixel(0, 0)) return false;
        return true;
    }

    template <class T>
    struct Liberer {
        void operator()(T* Reponse) const { std::free(Reponse); }
    };
    template <class T>
    using Reponse = std::unique_ptr<T, Liberer<T>>;

    const xcb_screen_t* Racine() const { return xcb_setup_roots_iterator(xcb_get_setup(FConnexion)).data; }

    bool Affichee(xcb_window_t Fenetre) const
    {
        const Reponse<xcb_get_window_attributes_reply_t> attributs(
            xcb_get_window_attributes_reply(FConnexion, xcb_get_window_attributes(FConnexion, Fenetre), nullptr));
        return attributs && attributs->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    QString TitreDe(xcb_window_t Fenetre) const
    {
        const Reponse<xcb_get_property_reply_t> titre(xcb_get_property_reply(
            FConnexion, xcb_get_property(FConnexion, 0, Fenetre, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
        if (!titre) return QString();
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(titre.get())),
                                 xcb_get_property_value_length(titre.get()));
    }

    xcb_connection_t* FConnexion;
};
