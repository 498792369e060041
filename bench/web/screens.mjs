// The screens the page's frame is measured on, each with the console script that opens it.
const past = 'store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\nwait 1\n';
export const screens = [
  ['menu', past],
  ['rally', past + 'call GameManager.StartGame "Menu"\nwait 1.5\n'],
  ['end screen', past + 'call GameManager.StartGame "Menu"\nwait 1\ncall GameManager.EndGame "Bounds"\nwait 1.5\n'],
  ['collection', past + 'call CollectionManager.OpenCollection\nwait 1\n'],
  ['purchase screen', past + 'call CollectionManager.OpenPurchaseScreen Ball 1\nwait 1\n'],
  ['shop', past + 'call StoreManager.OpenFullScreenStore\nwait 1\n'],
  ['challenges', past + 'call ChallengeManager.OpenChallengeScren\nwait 1\n'],
];
