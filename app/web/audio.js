// Plays the game's mixer output: the page posts stereo blocks, this queue plays them in order
// and plays silence when it runs dry.
class TableRallyMixer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.at = 0;
    this.queued = 0;
    this.port.onmessage = (e) => {
      // More than a fifth of a second behind: the oldest is dropped rather than heard late.
      while (this.queued > sampleRate * 0.2 && this.blocks.length) {
        this.queued -= (this.blocks.shift().length / 2);
        this.at = 0;
      }
      this.blocks.push(e.data);
      this.queued += e.data.length / 2;
    };
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    for (let i = 0; i < left.length; i++) {
      const block = this.blocks[0];
      if (!block) { left[i] = 0; if (right) right[i] = 0; continue; }
      left[i] = block[this.at];
      if (right) right[i] = block[this.at + 1];
      this.at += 2;
      this.queued--;
      if (this.at >= block.length) { this.blocks.shift(); this.at = 0; }
    }
    return true;
  }
}
registerProcessor('tablerally-mixer', TableRallyMixer);
