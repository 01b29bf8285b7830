/*
 * Shows the MIDI settings as a card over a darkened picture of the stage. The user's changes are
 * written to the processor's map and announced with mapaMidiAlterado, while atualizar brings the
 * map's state back into the controls without triggering their handlers. Drawing goes through two
 * cached images: camadaCartao holds the card with its texts, and quadro holds backdrop, veil and
 * card together. A new size drops both, a new backdrop only quadro, and paint rebuilds what is
 * absent before it adds the last-message line on top.
 */
#include "PainelMidi.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    constexpr juce::uint32 corTexto = 0xffe9e4da;
    constexpr juce::uint32 corApagada = 0xff9a948a;
    constexpr juce::uint32 corAmbar = 0xffffb43c;
    constexpr juce::uint32 corContorno = 0xff4a4744;

    constexpr int alturaCabecalho = 34;
    constexpr int alturaLinha = 38;
}

PainelMidi::PainelMidi (CorvanaProcessor& p)
    : processador (p),
      botaoVoltar (juce::String::fromUTF8 ("◀  Voltar ao palco")),
      alternarPC (juce::String::fromUTF8 ("Program Change escolhe o preset (PC 1 = 1º preset da lista)"))
{
    addAndMakeVisible (botaoVoltar);
    botaoVoltar.onClick = [this]
    {
        if (onFechar)
            onFechar();
    };

    addAndMakeVisible (alternarPC);
    alternarPC.setColour (juce::ToggleButton::textColourId, juce::Colour (corTexto));
    alternarPC.setColour (juce::ToggleButton::tickColourId, juce::Colour (corAmbar));
    alternarPC.onClick = [this]
    {
        processador.mapaMidi.pcTrocaPreset = alternarPC.getToggleState();
        processador.mapaMidiAlterado();
    };

    comboCanal.addItem ("qualquer canal", 1);

    // Ids start at 1 because a juce::ComboBox uses 0 for no selection: channel 10 has id 11.
    for (int canal = 1; canal <= 16; ++canal)
        comboCanal.addItem ("canal " + juce::String (canal), canal + 1);

    comboCanal.onChange = [this]
    {
        // Id 1 ("qualquer canal") stores 0, any channel.
        processador.mapaMidi.canalPC = comboCanal.getSelectedId() - 1;
        processador.mapaMidiAlterado();
    };
    addAndMakeVisible (comboCanal);

    addAndMakeVisible (visorLinhas);
    // The false leaves conteudo, a member of the panel, out of the viewport's ownership.
    visorLinhas.setViewedComponent (&conteudo, false);
    visorLinhas.setScrollBarsShown (true, false);

    // The rows are built first because atualizar walks them to fill in their state.
    montarLinhas();
    atualizar();
}

PainelMidi::~PainelMidi()
{
    linhas.clear();
    itens.clear();
    // The viewport lets go of conteudo before either member is destroyed, so their order of
    // destruction does not matter here.
    visorLinhas.setViewedComponent (nullptr, false);
}

void PainelMidi::atualizar()
{
    bool reconstruir = processador.catalogo.pedais.size() != pedaisVistos;

    // The folder is looked at only when the pedals have not already forced a rebuild, and listed
    // only when its time says the list may be out of date.
    if (! reconstruir && presetsPodemTerMudado())
        reconstruir = listarPresets().size() != presetsVistos;

    if (reconstruir)
        montarLinhas();

    const auto& mapa = processador.mapaMidi;
    // Without dontSendNotification the click handler would write the value back and announce a
    // change that nobody made.
    alternarPC.setToggleState (mapa.pcTrocaPreset, juce::dontSendNotification);

    // This reverses the handler's mapping: stored 0 selects id 1 and channel 16 selects id 17. A
    // stored value outside 0 to 16 selects nothing.
    if (mapa.canalPC >= 0 && mapa.canalPC <= 16)
        comboCanal.setSelectedId (mapa.canalPC + 1, juce::dontSendNotification);
    else
        comboCanal.setSelectedId (0, juce::dontSendNotification);

    comboCanal.setEnabled (mapa.pcTrocaPreset);

    for (auto* linha : linhas)
        linha->atualizar();

    const auto mensagem = textoUltimaMensagem();

    // New rows need the whole panel repainted; a new message needs only its own line, which keeps
    // a busy MIDI stream cheap.
    if (reconstruir)
        repaint();
    else if (mensagem != mensagemMostrada)
        repaint (areaUltimaMensagem());

    mensagemMostrada = mensagem;
}

// Lists the folder and notes how far that list can be trusted. With a folder time of 5200 ms, a
// listing at 5900 ms falls in the same second and is not trusted, while one at 6100 ms is. The
// returned reference is to a member that the next call overwrites.
const juce::Array<juce::File>& PainelMidi::listarPresets()
{
    // The time is read before the list, so a file added meanwhile shows as a
    // later time at the next look.
    const auto agora = juce::Time::currentTimeMillis();
    carimboPasta = CorvanaProcessor::pastaPresets().getLastModificationTime().toMilliseconds();
    presetsListados = CorvanaProcessor::listarPresets();
    ++listagens;

    // Some file systems keep folder times in whole seconds: a change in the
    // same second as this listing could leave the time as it is, so the list
    // is trusted only when the folder's time is from an earlier second.
    listagemConfiavel = carimboPasta / 1000 < agora / 1000;
    return presetsListados;
}

// True means only that a new listing is needed, not that something changed. Comparing with != also
// catches a folder time that moved backwards.
bool PainelMidi::presetsPodemTerMudado() const
{
    return ! listagemConfiavel
        || CorvanaProcessor::pastaPresets().getLastModificationTime().toMilliseconds() != carimboPasta;
}

// Both paint and atualizar use this area, so the part repainted is the part the text is drawn in.
juce::Rectangle<int> PainelMidi::areaUltimaMensagem() const
{
    const auto cartao = retanguloCartao (getWidth(), getHeight());
    return { cartao.getX() + 16, 68, juce::jmax (cartao.getWidth() - 32, 0), 20 };
}

// The card is centred and about 860 px wide, with margins of at least 20: a panel 1200 wide gives
// a margin of 170 and a width of 860, one 800 wide gives 20 and 760. A panel too small for its
// margins gives an empty card, not a negative size.
juce::Rectangle<int> PainelMidi::retanguloCartao (int largura, int altura)
{
    const int margem = juce::jmax ((largura - 860) / 2, 20);
    return { margem, 16, juce::jmax (largura - 2 * margem, 0), juce::jmax (altura - 32, 0) };
}

// Builds the sentence with its verb in agreement: one name gives "A recebe", three give "A, B e C
// recebem". No names give an empty text, and desenharQuadro then draws no note.
juce::String PainelMidi::textoNotaPedaisMidi (const juce::StringArray& nomes)
{
    if (nomes.isEmpty())
        return {};

    juce::String lista = nomes[0];

    for (int i = 1; i < nomes.size(); ++i)
        lista << (i == nomes.size() - 1 ? " e " : ", ") << nomes[i];

    return lista + (nomes.size() == 1 ? " recebe" : " recebem")
         + juce::String::fromUTF8 (" o MIDI que o board não usa: os CCs do pedal original e o Program Change"
                                   " no canal escolhido no botão MIDI do próprio pedal (para não brigar com o"
                                   " board, ponha o PC do board num canal e o do pedal em outro).");
}

juce::String PainelMidi::textoUltimaMensagem() const
{
    const auto& ultima = processador.ultimaMensagemMidi;
    return juce::String::fromUTF8 ("Última mensagem recebida:  ") + (ultima.isEmpty() ? juce::String ("nenhuma ainda") : ultima);
}

void PainelMidi::mouseDown (const juce::MouseEvent& e)
{
    // The exact position: a press a fraction of a pixel left of the card is
    // outside it, though it would round onto its edge.
    if (! retanguloCartao (getWidth(), getHeight()).toFloat().contains (e.position) && onFechar)
        onFechar();
}

void PainelMidi::definirFundo (const juce::Image& imagem, float escala)
{
    trocarFundo (imagem, escala);
    repaint();
}

// Leaves the repaint to definirFundo, because paint calls this too. From there the opaque flag
// stays as it was, since the old and the new backdrop are both valid.
void PainelMidi::trocarFundo (const juce::Image& imagem, float escala)
{
    fundo = imagem;
    escalaFundo = escala;
    // Only a backdrop covers what lies behind the panel; without one the veil is translucent and
    // the parent must still be painted.
    setOpaque (fundo.isValid());
    quadro = {};
}

void PainelMidi::atualizarFundo (const juce::Image& parte, juce::Rectangle<int> area)
{
    area = area.getIntersection (getLocalBounds());

    // A patch fits only a backdrop made for the present size: a panel 800 px wide at scale 2 needs
    // one 1600 px wide. Otherwise the patch is ignored.
    if (! fundo.isValid() || area.isEmpty() || fundo.getWidth() != juce::roundToInt ((float) getWidth() * escalaFundo)
        || fundo.getHeight() != juce::roundToInt ((float) getHeight() * escalaFundo))
        return;

    // The image may be shared with whoever made it: it is drawn into a copy of its own.
    fundo.duplicateIfShared();
    {
        juce::Graphics g (fundo);
        // The ratio comes from the real pixel sizes and not from escalaFundo, as rounding makes
        // them differ slightly: 801 px at 1.25 is 1001 px, not 1001.25.
        g.addTransform (juce::AffineTransform::scale ((float) fundo.getWidth() / (float) juce::jmax (1, getWidth()),
                                                      (float) fundo.getHeight() / (float) juce::jmax (1, getHeight())));
        g.reduceClipRegion (area);
        g.setOpacity (1.0f);
        g.drawImage (parte, area.toFloat());
    }

    // With either image absent there is nothing to patch, and the next paint composes quadro from
    // the updated backdrop.
    if (quadro.isValid() && camadaCartao.isValid())
    {
        const auto sx = (float) quadro.getWidth() / (float) juce::jmax (1, getWidth());
        const auto sy = (float) quadro.getHeight() / (float) juce::jmax (1, getHeight());
        // The old pixels are cleared first, or they would show through wherever the backdrop is
        // not fully opaque.
        quadro.clear (area.toFloat().transformedBy (juce::AffineTransform::scale (sx, sy)).getSmallestIntegerContainer());
        juce::Graphics gq (quadro);
        gq.addTransform (juce::AffineTransform::scale (sx, sy));
        gq.reduceClipRegion (area);
        comporQuadro (gq);
    }

    repaint (area);
}

void PainelMidi::paint (juce::Graphics& g)
{
    // Only the last-message line follows the MIDI stream: the rest changes
    // with the size, the backdrop or the rows, and is drawn from an image.
    const auto escala = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int w = juce::jmax (1, juce::roundToInt ((float) getWidth() * escala));
    const int h = juce::jmax (1, juce::roundToInt ((float) getHeight() * escala));

    juce::StringArray comMidi;

    for (const auto& ficha : processador.catalogo.pedais)
        if (ficha.midi)
            comMidi.add (ficha.nome);

    const auto nota = textoNotaPedaisMidi (comMidi);

    // The scale changes when, for example, the window moves to another display. If no valid image
    // comes back, the old backdrop stays and is stretched to fit.
    if (fundo.isValid() && escala != escalaFundo && onPedirFundo)
        if (const auto novo = onPedirFundo (escala); novo.isValid())
            trocarFundo (novo, escala);

    // The card, its blurred shadow and its texts do not depend on the backdrop:
    // a new backdrop (the board changed below) is only composited again.
    if (! camadaCartao.isValid() || camadaCartao.getWidth() != w || camadaCartao.getHeight() != h || nota != notaNoQuadro)
    {
        // Set before desenharQuadro, which reads the note from this field.
        notaNoQuadro = nota;
        camadaCartao = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics gc (camadaCartao);
        gc.addTransform (juce::AffineTransform::scale ((float) w / (float) juce::jmax (1, getWidth()),
                                                       (float) h / (float) juce::jmax (1, getHeight())));
        desenharQuadro (gc);
        // The composite still contains the old card, so it has to be made again as well.
        quadro = {};
    }

    if (! quadro.isValid() || quadro.getWidth() != w || quadro.getHeight() != h)
    {
        quadro = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics gq (quadro);
        gq.addTransform (juce::AffineTransform::scale ((float) w / (float) juce::jmax (1, getWidth()),
                                                       (float) h / (float) juce::jmax (1, getHeight())));
        comporQuadro (gq);
    }

    g.drawImage (quadro, getLocalBounds().toFloat());

    g.setColour (juce::Colour (corApagada));
    g.setFont (juce::Font (12.0f));
    g.drawText (textoUltimaMensagem(), areaUltimaMensagem(), juce::Justification::centredLeft, true);
}

// Needs a valid camadaCartao. The veil goes between backdrop and card, so it darkens the board and
// leaves the card at full brightness.
void PainelMidi::comporQuadro (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();

    if (fundo.isValid())
        g.drawImage (fundo, area);

    g.setColour (juce::Colour (0xb8000000));
    g.fillRect (area);

    // drawImage takes the current colour's opacity: left at the veil's, the
    // card would let the board show through it.
    g.setOpacity (1.0f);
    g.drawImage (camadaCartao, area);
}

// Draws the costly part, with the blurred shadow, into camadaCartao. It relies on areaNota from
// resized and notaNoQuadro from paint.
void PainelMidi::desenharQuadro (juce::Graphics& g)
{
    ++desenhosCartao;

    const auto cartao = retanguloCartao (getWidth(), getHeight());
    const auto cartaoF = cartao.toFloat();
    const int larguraInterna = juce::jmax (cartao.getWidth() - 32, 0);

    juce::Path forma;
    forma.addRoundedRectangle (cartaoF, 10.0f);
    juce::DropShadow (juce::Colour (0xff000000), 40, { 0, 14 }).drawForPath (g, forma);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2b29), 0.0f, 16.0f,
                                             juce::Colour (0xff181817), 0.0f, 16.0f + cartaoF.getHeight(), false));
    g.fillRoundedRectangle (cartaoF, 10.0f);
    g.setColour (juce::Colour (corContorno));
    g.drawRoundedRectangle (cartaoF, 10.0f, 1.0f);

    g.setColour (juce::Colour (corTexto));
    g.setFont (juce::Font (19.0f, juce::Font::bold));
    g.drawText ("MIDI", juce::Rectangle<int> (cartao.getX(), 16, cartao.getWidth(), 48), juce::Justification::centred, false);

    g.setColour (juce::Colour (corApagada));

    if (notaNoQuadro.isNotEmpty())
    {
        g.setFont (juce::Font (11.5f));
        g.drawFittedText (notaNoQuadro, areaNota.reduced (2), juce::Justification::centredLeft, 2);
    }

    g.setFont (juce::Font (11.0f));
    g.drawFittedText (juce::String::fromUTF8 ("No aplicativo: escolha a entrada MIDI em Options > Audio/MIDI Settings."
                                              "  Na DAW: mande o MIDI do controlador para a trilha do Corvana (no Logic"
                                              " ele fica em \"Efeitos controlados por MIDI\").  O mapa vale para todas"
                                              " as sessões."),
                      juce::Rectangle<int> (cartao.getX() + 16, cartao.getBottom() - 38, larguraInterna, 38),
                      juce::Justification::centredLeft, 2);
}

void PainelMidi::resized()
{
    quadro = {};
    camadaCartao = {};
    const auto cartao = retanguloCartao (getWidth(), getHeight());
    const int m = cartao.getX();

    botaoVoltar.setBounds (m + 10, 25, 160, 30);

    const int x0 = m + 16;
    const int larguraInterna = juce::jmax (cartao.getWidth() - 32, 0);
    // The controls start at y 108 and the card at 16, so 92 px of the card's height are already
    // used. For a panel 600 px high the card has 568 and 476 remain.
    const int espaco = juce::jmax (cartao.getHeight() - 92, 0);

    const int alturaFileira = juce::jmin (30, espaco);
    const int larguraCombo = juce::jmin (larguraInterna, 150);
    comboCanal.setBounds (x0 + larguraInterna - larguraCombo, 110, larguraCombo, juce::jmax (alturaFileira - 4, 0));
    alternarPC.setBounds (x0, 108, larguraInterna - larguraCombo, alturaFileira);

    const int alturaNota = juce::jmin (espaco - alturaFileira, 34);
    areaNota = { x0, 108 + alturaFileira, larguraInterna, alturaNota };

    // The 40 px left free hold the help text at the foot of the card: in a panel 600 px high the
    // rows end at 544 and that text starts at 546.
    visorLinhas.setBounds (x0, 108 + alturaFileira + alturaNota, larguraInterna,
                           juce::jmax (espaco - alturaFileira - alturaNota - 40, 0));

    // The scroll bar's width is set aside even when no bar shows, so it never covers the rows.
    const int larguraLinha = juce::jmax (visorLinhas.getWidth() - visorLinhas.getScrollBarThickness(), 0);
    int y = 0;

    // The order of itens is the order on screen. A heading and two rows start at 0, 34 and 72 and
    // end at 110, which makes conteudo 118 px high.
    for (auto* item : itens)
    {
        const int altura = dynamic_cast<Cabecalho*> (item) != nullptr ? alturaCabecalho : alturaLinha;
        item->setBounds (0, y, larguraLinha, altura);
        y += altura;
    }

    conteudo.setSize (larguraLinha, y + 8);
}
