// The quip lines, word for word, each list in its stored order (index 0 first).
#include "content/quip_lines.h"

namespace purrcast::detail {
namespace {

// The std::array sizes are written by hand. One line too many fails to compile, but one too few
// leaves an empty string_view at the end that linesOf hands out as a real line. The count must
// change with each list, as here with twelve thunder lines.
constexpr std::array<std::string_view, 12> thunderLines = {
    "Thunder! Hide under the bed, meow!",
    "Lightning! Scurry to safety, kitty!",
    "Big booms! Time for a scaredy-cat nap!",
    "Rumble, rumble! My whiskers are vibrating!",
    "Woah! That thunder made my fur stand on end!",
    "Scary sky-noises! Where's my safe spot?",
    "Zeus is bowling again! Time to hide!",
    "Electric sky show! Better stay cozy inside!",
    "Thunderpaws stomping around up there!",
    "Sky dragons roaring! Quick, to the blanket fort!",
    "Nature's alarm clock is VERY loud today!",
    "Someone's having a temper tantrum upstairs!",
};

// Thirteen snow lines, indices 0 to 12. Adding a line means raising the 13 in the type as well.
constexpr std::array<std::string_view, 13> snowLines = {
    "Snowflakes! Perfect for pouncing.",
    "Snow! Time for frosty paw prints!",
    "Paw-some snow day! Let's build a snow fort!",
    "White fluff everywhere! Must investigate!",
    "Brrr! Time for a cozy nap by the fire.",
    "Winter wonderland! My tail says let's play!",
    "Frozen confetti falling from the sky!",
    "Ice crystals! Like tiny frozen treats!",
    "Snow angels? More like snow cats!",
    "Mother Nature's shaking out her white blanket!",
    "Cold nose, warm heart weather!",
    "Pawsicle season is officially here!",
    "Time to channel my inner snow leopard!",
};

// Thirteen rain lines. The span linesOf returns for rain has this length and keeps this order.
constexpr std::array<std::string_view, 13> rainLines = {
    "Rainy day. Ideal for a long cat nap.",
    "Puddles! Stay dry, fluffy!",
    "Drip-drop! Perfect for watching from the window.",
    "No outside adventures today, purrfect for a snooze.",
    "Water from the sky! Good thing I'm indoors!",
    "Tappin' on the window! Nature's lullaby for cats.",
    "Splish splash! Someone left the sky faucet on!",
    "Liquid sunshine... wait, that's just rain!",
    "Perfect excuse for indoor zoomies!",
    "Sky tears of joy! Time for comfort cuddles!",
    "Pitter-patter percussion on my roof!",
    "Free outdoor shower! But I'll pass, thanks!",
    "Cloud sprinklers are working overtime!",
};

// Twelve fog lines. These arrays are constexpr with static storage in an unnamed namespace, so
// only linesOf and waitingForCondition reach them, and the spans they return stay valid for the
// whole run.
constexpr std::array<std::string_view, 12> fogLines = {
    "Misty & mysterious out there.",
    "Foggy! Sneak like a shadow!",
    "Can't see my tail! Must be foggy out.",
    "A purr-fectly mysterious morning!",
    "Everything's hazy! Good for stealth mode.",
    "Is that a ghost or just the fog? Meow!",
    "Nature's playing hide and seek!",
    "Low-flying cloud invasion in progress!",
    "Perfect ninja Purrcast conditions!",
    "The world got sleepy and put on a blanket!",
    "Everything looks dreamy and soft!",
    "Mystery mode: ACTIVATED!",
};

// Twelve wind lines, indices 0 to 11.
constexpr std::array<std::string_view, 12> windLines = {
    "Windy! My whiskers are tingling.",
    "Breezy! Chase those leaves!",
    "A purr-fectly blustery day!",
    "Whoosh! The wind is singing my song!",
    "Watch those birdies fly by in the breeze!",
    "Hold onto your fur, it's a windy one!",
    "Nature's hair dryer is on full blast!",
    "Leaves are dancing their hearts out!",
    "The trees are doing jazz hands!",
    "Perfect day for my fur to get that windswept look!",
    "Someone turned on the world's biggest fan!",
    "Breezy tail-fluffing weather!",
};

// Thirteen sun lines. Index 0 is the same text the text benchmark measures as its own constant, so
// editing it here does not change that benchmark.
constexpr std::array<std::string_view, 13> sunLines = {
    "Sunbeams detected! CatNap time!",
    "Sunny! Stretch in the warmth!",
    "Warm sun, perfect for a window perch nap.",
    "Glorious sun! My favorite tanning spot awaits.",
    "Soaking up the rays, purr-fectly content.",
    "Bright day! Time for some happy purrs.",
    "Golden hour all day long!",
    "Vitamin D dispensary is open for business!",
    "Sun's out, paws out! Time to lounge!",
    "Perfect weather for solar-powered cat naps!",
    "Sunshine therapy session commencing!",
    "The sky's spotlight is on me today!",
    "Basking mode: ENGAGED!",
};

// Twelve night lines, indices 0 to 11.
constexpr std::array<std::string_view, 12> nightLines = {
    "Clear night, good for prowling.",
    "Moonlight! Hunt in the dark!",
    "Stargazing! Ready for some midnight meows.",
    "The moon is out! Time for some zoomies!",
    "Nighttime adventures await, under the moon's glow.",
    "Sleepy humans, active cat! It's moon o'clock!",
    "Crystal clear night for midnight mischief!",
    "Stars are twinkling like cat toys in the sky!",
    "Perfect night for contemplating my ninth life!",
    "Nocturnal mode: ACTIVATED!",
    "The night shift supervisor is here!",
    "Prime time for shadow hunting!",
};

// Twelve cloud lines for the general cloud list, separate from the five cloud-cover lists below.
constexpr std::array<std::string_view, 12> cloudLines = {
    "Cloudy cat.",
    "Clouds! Plot some kitty chaos!",
    "Grey skies, purr-fect for indoors!",
    "Cloudy day, excellent for a snooze.",
    "Looking at the fluffy clouds, dreaming of chasing birds.",
    "A bit grey, but still a great day for cat naps!",
    "Sky cotton balls floating by!",
    "Nature's mood is a little grey today!",
    "Overcast and over-tired! Nap time!",
    "The sky is wearing a cozy sweater!",
    "Fluffy white cats playing in the sky!",
    "Perfect lighting for dramatic cat poses!",
};

// Nine tornado lines, one of the shorter lists, so an index valid for a longer list can fall
// outside this one.
constexpr std::array<std::string_view, 9> tornadoLines = {
    "Meoww! Spin like a cat toy!",
    "Twister! Hold onto your tail!",
    "Cat-astrophe! Find a safe spot, quick!",
    "Whoa! That's a big swirl! Time to hide!",
    "Super windy spinny thing! Not a fan, meow!",
    "Is that a giant scratching post? Nope, just a tornado!",
    "Nature's doing the zoomies in a big way!",
    "Sky blender is on the fritz again!",
    "Time to hunker down in my fortress of blankets!",
};

// Ten humid lines, separate from the four humidity-level lists of six below.
constexpr std::array<std::string_view, 10> humidLines = {
    "Sticky fur weather, ugh!",
    "Muggy! Pant like a lion!",
    "Too sticky for a cat nap! Find a cool spot.",
    "My fur feels heavy! Must be the humidity.",
    "Feeling a bit melty! Need a cool tile to nap on.",
    "Humid! Time for minimal effort activities.",
    "The air feels thick as cream!",
    "Jungle vibes without the jungle!",
    "My fluff factor is reaching critical levels!",
    "Perfect weather for flopping dramatically on cool floors!",
};

// Ten frost lines, indices 0 to 9.
constexpr std::array<std::string_view, 10> frostLines = {
    "Frosty paws, time to snuggle!",
    "Icy! Curl up tight!",
    "Slippery paws out there! Stay warm, kitty!",
    "Brrr, it's a chilly, icy day! More blanket time!",
    "Paw-sicle alert! Best stay inside and purr.",
    "Everything's sparkling with ice! Good for watching from afar.",
    "Nature turned on the freeze ray!",
    "Outdoor ice rink, no skates required!",
    "Frostbite season! Extra cuddles needed!",
    "Time to become a professional blanket warmer!",
};

// Nine hail lines, indices 0 to 8.
constexpr std::array<std::string_view, 9> hailLines = {
    "Hailstones! Dodge 'em, kitty!",
    "Hail! Hide in your cat cave!",
    "Bouncy ice! Better stay inside, little tiger!",
    "What are those little icy things hitting the window?",
    "Tap, tap, tap! Sounds like tiny ice mice!",
    "Ouch! Good thing I'm warm and safe inside from the hail!",
    "Sky's throwing ice cubes at us!",
    "Frozen popcorn falling from the clouds!",
    "Nature's having a tantrum with ice balls!",
};

// Twelve loading lines. They are reached through QuipList::loading, unlike the waiting lines at
// the end, which have their own accessor.
constexpr std::array<std::string_view, 12> loadingLines = {
    "Checking the meow-teorology...",
    "Pawsing for weather update...",
    "Consulting my whiskers...",
    "Weather sensors are napping!",
    "My crystal ball is cloudy today!",
    "Waiting for the weather fairies!",
    "Meteorology degree still pending...",
    "Weather.exe has stopped working!",
    "Still calibrating my weather whiskers!",
    "Professional weather cat is on break!",
    "Forecast machine needs more catnip!",
    "Weather divination in progress...",
};

// Eighteen hot lines, the longest list here. The four temperature lists differ in length (18, 16,
// 14, 14), so an index must be bounded by the chosen list's own size.
constexpr std::array<std::string_view, 18> hotLines = {
    "Phew, it's a hot one!",
    "Scorching! Find some shade!",
    "Too hot for zoomies! Nap time!",
    "Melting into a puddle of fluff!",
    "Panting like a dog! How embarrassing!",
    "Time to find the coolest tile in the house!",
    "My fur is not built for this heat!",
    "Seeking air conditioning immediately!",
    "Too toasty for my taste!",
    "Heat wave alert! Staying indoors!",
    "Sweltering! Need a cold drink... of water!",
    "Desert-level heat! Where's my oasis?",
    "My paws are too hot for pavement!",
    "Tropical temperatures without the beach!",
    "Sizzling! Good thing cats are smart!",
    "Blazing hot! Time for maximum laziness!",
    "Summer heat is no joke for fluffy cats!",
    "Too spicy! Need to cool down immediately!",
};

// Sixteen warm lines, indices 0 to 15.
constexpr std::array<std::string_view, 16> warmLines = {
    "Warm sunbeam weather!",
    "Toasty! Lounge in the light!",
    "Perfect temperature for everything!",
    "Goldilocks approved: just right!",
    "Ideal conditions for maximum comfort!",
    "Warm enough for outdoor bird watching!",
    "Perfect temperature for lazy stretches!",
    "Balmy and beautiful for all activities!",
    "Neither too hot nor too cold - purr-fection!",
    "Room temperature feels just right!",
    "Comfortable enough for any cat shenanigans!",
    "The sweet spot of weather temperatures!",
    "Perfectly pleasant for prowling around!",
    "Optimal comfort zone achieved!",
    "Spring vibes are in the air!",
    "T-shirt weather for humans, perfect for me!",
};

// Fourteen cool lines, indices 0 to 13.
constexpr std::array<std::string_view, 14> coolLines = {
    "Cool and comfy for cuddles.",
    "Crisp! Purr-fect for snuggling!",
    "Fresh air, fresh attitude!",
    "Jacket weather for humans, fluff weather for me!",
    "Pleasantly chilly for a brisk prowl!",
    "Perfect sweater weather vibes!",
    "Cool enough for some energetic zoomies!",
    "Nice and nippy! Time for adventure!",
    "Refreshingly cool for my thick coat!",
    "Goldilocks temperature: not too hot, not too cold!",
    "Autumn vibes are purr-fect!",
    "Cool Purrcast, literally!",
    "Cozy temperature for windowsill lounging!",
    "Prime conditions for playful pouncing!",
};

// Fourteen cold lines, the same length as the cool list.
constexpr std::array<std::string_view, 14> coldLines = {
    "Brr! A chilly cat nap.",
    "Freezing! Burrow in blankets!",
    "Ice cold! Perfect excuse for extra snuggles!",
    "Brrr-illiant weather for staying cozy!",
    "My whiskers are turning into icicles!",
    "Too cold for my delicate paws!",
    "Time to become a professional blanket burrito!",
    "Arctic conditions! Activating fluff mode!",
    "Polar bear weather! Good thing I'm fuzzy!",
    "Sub-zero snuggle time initiated!",
    "Frostbite alert! Seeking warm laps!",
    "Winter is here! Hide in the cozy spots!",
    "My toe beans are frozen solid!",
    "Emergency cuddle protocol activated!",
};

// The four humidity-level lists each hold six lines, so one index from 0 to 5 picks a line in any
// of them.
constexpr std::array<std::string_view, 6> humidityStickyLines = {
    "So humid, my fur is frizzing!",
    "Is the air... wet?!",
    "This is NOT good for the coat.",
    "Melted loaf detected.",
    "Too sticky to make biscuits.",
    "Grooming is taking forever.",
};

// Six muggy lines, matching the other humidity-level lists.
constexpr std::array<std::string_view, 6> humidityMuggyLines = {
    "A bit sticky for purring.",
    "Slightly muggy conditions.",
    "The air feels heavy.",
    "Seeking cool tile floor.",
    "Fur feels heavier than usual.",
    "Slow-motion zoomies only.",
};

// Six pleasant lines, matching the other humidity-level lists.
constexpr std::array<std::string_view, 6> humidityPleasantLines = {
    "Pawsitively pleasant!",
    "Perfectly balanced air.",
    "Comfortable for all fur types.",
    "Whiskers twitching happily.",
    "Optimal fluff volume achieved.",
    "Ready for window patrol.",
};

// Six dry lines, the last of the humidity-level group.
constexpr std::array<std::string_view, 6> humidityDryLines = {
    "Dry air! Static alert!",
    "My fur is extra fluffy today.",
    "My paws are zap-magnets!",
    "Nose boops cause sparks!",
    "I am a lightning bolt of fluff.",
    "Touching me risks electrocution.",
};

// The five cloud-cover lists also hold six lines each, so an index from 0 to 5 works across all of
// them.
constexpr std::array<std::string_view, 6> cloudClearLines = {
    "Sky's clear for bird-watching!",
    "Sunbeam levels: Maximum.",
    "Not a cloud in sight!",
    "Hot window sill alert!",
    "Belly-up sunbathing time.",
    "Chasing light spots on the floor.",
};

// Six lines for a few clouds.
constexpr std::array<std::string_view, 6> cloudFewLines = {
    "A few clouds for character.",
    "Sun and clouds are playing.",
    "Perfectly balanced skies.",
    "Hunting shadows in the garden.",
    "Patches of warm carpet detected.",
    "Good lighting for grooming.",
};

// Six lines for the middle cloud-cover list.
constexpr std::array<std::string_view, 6> cloudCozyLines = {
    "Ideal for a cozy nap.",
    "Good blanket-making weather.",
    "Lots of fluffy clouds.",
    "Sunbeam access denied.",
    "Curled into a cinnamon roll.",
    "Soft light, sleepy eyes.",
};

// Six lines for very cloudy skies.
constexpr std::array<std::string_view, 6> cloudVeryCloudyLines = {
    "Very cloudy, very sleepy.",
    "The sky is one big pillow.",
    "Prime napping conditions.",
    "Cannot find the sun. Send treats.",
    "Hiding under the duvet.",
    "Deep sleep mode initiated.",
};

// Six lines for overcast skies, the last of the cloud-cover group.
constexpr std::array<std::string_view, 6> cloudOvercastLines = {
    "Ultimate blanket weather!",
    "The sky is a total mood.",
    "Maximum fluffiness!",
    "Who turned out the lights?",
    "Bird TV has been cancelled.",
    "I am staying in this box.",
};

// Three lines, reached only through waitingForCondition and never through linesOf.
constexpr std::array<std::string_view, 3> waitingLines = {
    "Still loading my cat senses...",
    "No meow-teorology yet...",
    "Waiting for purr-dictions...",
};

}  // namespace

// Maps each QuipList value to its array by returning a span over it. The size of the span comes
// from the array type. The switch has no default, so compilers that warn on unhandled enumerators
// can flag a new QuipList value left out here.
std::span<const std::string_view> linesOf(QuipList list) {
  switch (list) {
    // The std::array converts to a span implicitly, with no copy of the lines.
    case QuipList::thunder: return thunderLines;
    case QuipList::snow: return snowLines;
    case QuipList::rain: return rainLines;
    case QuipList::fog: return fogLines;
    case QuipList::wind: return windLines;
    case QuipList::sun: return sunLines;
    case QuipList::night: return nightLines;
    case QuipList::cloud: return cloudLines;
    case QuipList::tornado: return tornadoLines;
    case QuipList::humid: return humidLines;
    case QuipList::frost: return frostLines;
    case QuipList::hail: return hailLines;
    case QuipList::loading: return loadingLines;
    case QuipList::hot: return hotLines;
    case QuipList::warm: return warmLines;
    case QuipList::cool: return coolLines;
    case QuipList::cold: return coldLines;
    // The humidity-level and cloud-cover cases follow, each returning a six-line span.
    case QuipList::humiditySticky: return humidityStickyLines;
    case QuipList::humidityMuggy: return humidityMuggyLines;
    case QuipList::humidityPleasant: return humidityPleasantLines;
    case QuipList::humidityDry: return humidityDryLines;
    case QuipList::cloudClear: return cloudClearLines;
    case QuipList::cloudFew: return cloudFewLines;
    case QuipList::cloudCozy: return cloudCozyLines;
    case QuipList::cloudVeryCloudy: return cloudVeryCloudyLines;
    case QuipList::cloudOvercast: return cloudOvercastLines;
  }
  // Reached only for a value outside the named enumerators, such as an integer cast to QuipList.
  // The empty span has size 0, so a caller that picks an index modulo the size must test for zero
  // first.
  return {};
}

// Always returns the same three-line span, valid for the whole run because it views static
// storage.
std::span<const std::string_view> waitingForCondition() { return waitingLines; }

}  // namespace purrcast::detail
